/*
 * Checks addresses before a transfer starts and records how a request ended.
 */
#include "platform/net/HttpRequest.h"

#include <cctype>
#include <string_view>

#include "platform/core/log/TextFormat.h"

namespace ragdash::platform {

bool HttpRequest::IsWebAddress(const std::string& url) {
  // An embedded NUL would silently cut the address short.
  if (url.find('\0') != std::string::npos) return false;
  auto startsWith = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    }
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

void HttpRequest::Complete(int statusCode, std::string body, std::string error) {
  // The first result stands; later calls change nothing.
  if (done_) return;
  statusCode_ = statusCode;
  body_ = std::move(body);
  // Status 404 without an error becomes "HTTP status 404", while a transport error, which comes
  // with status 0, keeps its own text.
  if (error.empty() && (statusCode < 200 || statusCode >= 300)) {
    error = Format("HTTP status {0}", statusCode);
  }
  error_ = std::move(error);
  done_ = true;
}

}  // namespace ragdash::platform
