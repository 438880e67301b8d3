// The HTTP client in the browser: the same class as on the desktop, over the browser's own
// requests (Emscripten's fetch). Requests run in the browser; their ends are noted when the
// browser reports them and handed out in Poll(), once per frame, as libcurl's are.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

#include "platform/core/log/TextFormat.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpResponse.h"

namespace ragdash::platform {

namespace {

// What the browser reported about one request.
struct FetchEnd {
  bool ended = false;
  HttpResponse response;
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
  end->response.status = fetch->status;
  end->response.Take(fetch->data, fetch->numBytes);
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
  const std::size_t limit = end->response.limit;
  if (fetch->totalBytes > limit || fetch->dataOffset + fetch->numBytes > limit) {
    end->ended = true;
    end->response.overLimit = true;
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
    if (auto request = transfer.request.lock()) HttpResponse::ClientShutDown().CompleteRequest(*request);
    Remove(transfer);
  }
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url) {
  auto request = std::make_shared<HttpRequest>(url);
  if (!HttpRequest::IsWebAddress(url)) {
    HttpResponse::NotWebAddress(url).CompleteRequest(*request);
    return request;
  }
  auto transfer = std::make_unique<Transfer>();
  transfer->request = request;
  transfer->url = url;
  transfer->end.response.limit = settings_.maxBodyBytes;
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
    HttpResponse::NotStarted().CompleteRequest(*request);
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
      Finish(transfer, transfer.end.response.status);
      Remove(transfer);
    }
  }
}

std::size_t HttpClient::ActiveCount() const { return transfers_.size(); }

void HttpClient::Finish(Transfer& transfer, int status) {
  auto request = transfer.request.lock();
  if (!request) return;
  HttpResponse& response = transfer.end.response;
  // The browser tells a page no more than this (refused, unreachable, blocked, timed out).
  if (status == 0) response.error = Format("could not fetch {0}", transfer.url);
  std::move(response).CompleteRequest(*request);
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
