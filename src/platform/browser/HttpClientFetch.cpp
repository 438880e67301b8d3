// The HTTP client in the browser: the same class as on the desktop, over the browser's own
// requests (Emscripten's fetch). Requests run in the browser; their ends are noted when the
// browser reports them and handed out in Poll(), once per frame, as libcurl's are.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/core/log/TextFormat.h"
#include "platform/net/HttpClient.h"

namespace ragdash::platform {

namespace {

// What the browser reported about one request; status -1: the body was over the limit.
struct FetchEnd {
  bool ended = false;
  int status = 0;
  std::string body;
  std::size_t limit = 0;
};

// Requests still wanted: the browser may report an end after the client let go of one.
std::set<FetchEnd*>& Live() {
  static std::set<FetchEnd*> live;
  return live;
}

void Ended(emscripten_fetch_t* fetch) {
  auto* end = static_cast<FetchEnd*>(fetch->userData);
  if (!Live().contains(end) || end->ended) return;
  end->ended = true;
  end->status = fetch->status;
  if (fetch->numBytes > end->limit) end->status = -1;
  else if (fetch->data != nullptr) end->body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
}

// Closing a fetch only lets go of it; the browser's request goes on unless it is stopped too.
void Abort(emscripten_fetch_t* fetch) {
  EM_ASM({
    var request = Fetch.xhrs[$0 - 1];
    if (request && request.readyState !== 4) request.abort();
  }, fetch->id);
}

// While the body arrives: over the limit (by its announced length or by what came so far), the
// request ends and the transfer stops at once, before the body is ever copied into the game's
// memory.
void Progress(emscripten_fetch_t* fetch) {
  auto* end = static_cast<FetchEnd*>(fetch->userData);
  if (!Live().contains(end) || end->ended) return;
  if (fetch->totalBytes > end->limit || fetch->dataOffset + fetch->numBytes > end->limit) {
    end->ended = true;
    end->status = -1;
    Abort(fetch);
  }
}

}  // namespace

struct HttpClient::Transfer {
  emscripten_fetch_t* fetch = nullptr;
  std::weak_ptr<HttpRequest> request;
  std::string url;
  FetchEnd end;
};

HttpClient::HttpClient(HttpSettings settings) : settings_(settings.WithDefaultsForUnset()) {}

HttpClient::~HttpClient() {
  static_cast<void>(multi_);  // libcurl's handle; the browser needs none
  while (!transfers_.empty()) {
    Transfer& transfer = *transfers_.back();
    if (auto request = transfer.request.lock()) request->Complete(0, {}, "cancelled: the HTTP client was shut down");
    Remove(transfer);
  }
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url) {
  auto request = std::make_shared<HttpRequest>(url);
  if (!HttpRequest::IsWebAddress(url)) {
    request->Complete(0, {}, Format("not an http or https address: \"{0}\"", url));
    return request;
  }
  auto transfer = std::make_unique<Transfer>();
  transfer->request = request;
  transfer->url = url;
  transfer->end.limit = settings_.maxBodyBytes;
  Live().insert(&transfer->end);

  emscripten_fetch_attr_t attributes;
  emscripten_fetch_attr_init(&attributes);
  std::strcpy(attributes.requestMethod, "GET");
  attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attributes.timeoutMSecs = static_cast<unsigned long>(settings_.totalTimeoutMs);
  attributes.userData = &transfer->end;
  attributes.onsuccess = &Ended;
  attributes.onerror = &Ended;
  attributes.onprogress = &Progress;
  transfer->fetch = emscripten_fetch(&attributes, url.c_str());
  if (transfer->fetch == nullptr) {
    Live().erase(&transfer->end);
    request->Complete(0, {}, "the HTTP client could not start a transfer");
    return request;
  }
  transfers_.push_back(std::move(transfer));
  return request;
}

void HttpClient::Poll() {
  for (std::size_t i = transfers_.size(); i-- > 0;) {
    Transfer& transfer = *transfers_[i];
    if (transfer.request.expired()) {
      Remove(transfer);
    } else if (transfer.end.ended) {
      Finish(transfer, transfer.end.status);
      Remove(transfer);
    }
  }
}

std::size_t HttpClient::ActiveCount() const { return transfers_.size(); }

void HttpClient::Finish(Transfer& transfer, int status) {
  auto request = transfer.request.lock();
  if (!request) return;
  if (status < 0) {
    request->Complete(0, {}, Format("response body over the limit of {0} bytes", transfer.end.limit));
  } else if (status == 0) {
    // The browser tells a page no more than this (refused, unreachable, blocked, timed out).
    request->Complete(0, {}, Format("could not fetch {0}", transfer.url));
  } else {
    request->Complete(status, std::move(transfer.end.body), {});
  }
}

void HttpClient::Remove(Transfer& transfer) {
  Live().erase(&transfer.end);
  if (transfer.fetch != nullptr) {
    Abort(transfer.fetch);
    emscripten_fetch_close(transfer.fetch);
  }
  auto it = std::find_if(transfers_.begin(), transfers_.end(),
                         [&](const std::unique_ptr<Transfer>& t) { return t.get() == &transfer; });
  if (it != transfers_.end()) transfers_.erase(it);
}

}  // namespace ragdash::platform
