#include "platform/net/HttpRequest.h"

#include "platform/core/TextFormat.h"

namespace ragdash::platform {

void HttpRequest::Complete(int statusCode, std::string body, std::string error) {
  if (done_) return;
  statusCode_ = statusCode;
  body_ = std::move(body);
  if (error.empty() && (statusCode < 200 || statusCode >= 300)) {
    error = Format("HTTP status {0}", statusCode);
  }
  error_ = std::move(error);
  done_ = true;
}

}  // namespace ragdash::platform
