#include "platform/net/UrlEncoding.h"

#include <climits>

#include <curl/curl.h>

namespace ragdash::platform {

std::string UrlEncoding::EncodeComponent(std::string_view text) {
  if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return {};
  // curl keeps exactly the unreserved characters; no handle is needed for it.
  char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
  if (escaped == nullptr) return {};
  std::string encoded(escaped);
  curl_free(escaped);
  return encoded;
}

}  // namespace ragdash::platform
