/*
 * Runs HTTP GETs side by side on one libcurl multi handle, with an easy handle and a Transfer for
 * each. Get sets both up and queues them; Poll drops the abandoned ones, lets curl move data
 * through Transfer::Write, then passes each ended transfer to Finish and on to Remove. The client
 * holds a request only weakly, so the caller's pointer decides whether its transfer goes on.
 */
#include "platform/net/HttpClient.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include <curl/curl.h>

#include "platform/net/HttpResponse.h"

namespace ragdash::platform {

namespace {

CURLM* Multi(void* handle) { return static_cast<CURLM*>(handle); }

}  // namespace

// While the easy handle lives, curl keeps the address of this object and of its errorBuffer. It
// must therefore stay in place: transfers_ holds unique_ptrs, so growing the vector moves the
// pointers, not the transfers.
struct HttpClient::Transfer {
  CURL* easy = nullptr;
  std::weak_ptr<HttpRequest> request;
  HttpResponse response;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  static std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // A dropped request needs no more data; a body past the limit is refused, not kept.
    if (transfer->request.expired()) return 0;
    // Returning fewer bytes than were offered makes curl end the transfer with a write error,
    // which Poll then sees as a finished message.
    return transfer->response.Take(data, bytes) ? bytes : 0;
  }
};

HttpClient::HttpClient(HttpSettings settings) : settings_(settings.WithDefaultsForUnset()) {
  static std::once_flag globalInit;
  // curl's global setup belongs to the process, so it runs once however many clients are made.
  std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
  // Whoever still waits must not wait forever.
  while (!transfers_.empty()) {
    Transfer& transfer = *transfers_.back();
    if (auto request = transfer.request.lock()) HttpResponse::ClientShutDown().CompleteRequest(*request);
    // Shortens transfers_, which is what ends this loop. It also destroys the transfer, so the
    // request is completed first.
    Remove(transfer);
  }
  if (multi_ != nullptr) curl_multi_cleanup(Multi(multi_));
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url) {
  auto request = std::make_shared<HttpRequest>(url);
  if (!HttpRequest::IsWebAddress(url)) {
    HttpResponse::NotWebAddress(url).CompleteRequest(*request);
    return request;
  }
  CURL* easy = multi_ != nullptr ? curl_easy_init() : nullptr;
  if (easy == nullptr) {
    HttpResponse::NotStarted().CompleteRequest(*request);
    return request;
  }

  auto transfer = std::make_unique<Transfer>();
  transfer->easy = easy;
  transfer->request = request;
  transfer->response.limit = settings_.maxBodyBytes;

  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, settings_.maxRedirects);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, settings_.totalTimeoutMs);
  // Stops a body whose announced length is too long; one sent without a length is caught by Take
  // as it arrives.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings_.maxBodyBytes));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Ragdash");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());

  // Until this succeeds the transfer is not in transfers_ and Remove would not find it, so the
  // failure path frees the easy handle itself.
  if (curl_multi_add_handle(Multi(multi_), easy) != CURLM_OK) {
    curl_easy_cleanup(easy);
    HttpResponse::NotStarted().CompleteRequest(*request);
    return request;
  }
  transfers_.push_back(std::move(transfer));
  return request;
}

void HttpClient::Poll() {
  // Dropped requests are cancelled first, so their connections close now.
  for (std::size_t i = transfers_.size(); i-- > 0;) {
    // Remove erases from the vector; going from the back, only entries already looked at shift
    // down.
    if (transfers_[i]->request.expired()) Remove(*transfers_[i]);
  }
  if (transfers_.empty()) return;

  int running = 0;
  curl_multi_perform(Multi(multi_), &running);

  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    Transfer* transfer = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfer));
    if (transfer == nullptr) continue;
    // The result is read before Remove, because curl's message does not outlive the removal of its
    // handle.
    Finish(*transfer, static_cast<int>(message->data.result));
    Remove(*transfer);
  }
}

std::size_t HttpClient::ActiveCount() const { return transfers_.size(); }

void HttpClient::Finish(Transfer& transfer, int curlCode) {
  auto request = transfer.request.lock();
  if (!request) return;
  HttpResponse& response = transfer.response;
  const auto code = static_cast<CURLcode>(curlCode);
  if (code == CURLE_FILESIZE_EXCEEDED) {
    response.overLimit = true;  // announced too long: refused before any of it came
  } else if (code != CURLE_OK) {
    // curl does not fill the buffer for every error, hence the general text as a fallback. A body
    // refused by Take also lands here, but its overLimit flag outranks this error.
    response.error = transfer.errorBuffer[0] != '\0' ? transfer.errorBuffer : curl_easy_strerror(code);
  } else {
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
  }
  std::move(response).CompleteRequest(*request);
}

// The handle must leave the multi handle before it is cleaned up. The erase comes last since it
// destroys the transfer: the caller's reference is dead afterwards.
void HttpClient::Remove(Transfer& transfer) {
  curl_multi_remove_handle(Multi(multi_), transfer.easy);
  curl_easy_cleanup(transfer.easy);
  auto it = std::find_if(transfers_.begin(), transfers_.end(),
                         [&](const std::unique_ptr<Transfer>& t) { return t.get() == &transfer; });
  if (it != transfers_.end()) transfers_.erase(it);
}

}  // namespace ragdash::platform
