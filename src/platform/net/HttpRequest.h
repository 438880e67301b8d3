#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "platform/core/time/AsyncOperation.h"

namespace ragdash::platform {

// One HTTP GET, shared between the client that runs it and the code that waits for it.
// Its fields are written once, on the main thread, when the transfer ends; until then
// IsDone() is false and the rest reads as empty.
class HttpRequest : public AsyncOperation {
 public:
  explicit HttpRequest(std::string url) : url_(std::move(url)) {}

  // Only http and https addresses are fetched; an embedded NUL would cut the address short.
  static bool IsWebAddress(const std::string& url);

  const std::string& Url() const { return url_; }
  bool IsDone() const override { return done_; }
  // The transfer completed and the server answered 2xx.
  bool Succeeded() const { return done_ && error_.empty() && statusCode_ >= 200 && statusCode_ < 300; }
  // The HTTP status, or 0 when the transfer failed (refused, timed out, body over the limit).
  int StatusCode() const { return statusCode_; }
  // The response body, kept for error statuses too (an error page is still text); empty
  // when the transfer failed.
  const std::string& Text() const { return body_; }
  std::span<const std::uint8_t> Bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
  }
  // Why the request failed; empty when it succeeded.
  const std::string& Error() const { return error_; }

 private:
  friend struct HttpResponse;
  // A non-2xx status without a transport error becomes the error "HTTP status N".
  void Complete(int statusCode, std::string body, std::string error);

  std::string url_;
  bool done_ = false;
  int statusCode_ = 0;
  std::string body_;
  std::string error_;
};

}  // namespace ragdash::platform
