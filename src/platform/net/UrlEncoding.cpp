/*
 * Escapes text byte by byte, so a character of several UTF-8 bytes becomes several escapes.
 */
#include "platform/net/UrlEncoding.h"

#include <climits>

namespace ragdash::platform {

std::string UrlEncoding::EncodeComponent(std::string_view text) {
  // Text longer than INT_MAX bytes gives an empty result, the same as empty input.
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return {};
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size());
  for (char c : text) {
    // A plain char may be negative, which would break the shift and the table index below.
    auto byte = static_cast<unsigned char>(c);
    bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                      byte == '-' || byte == '.' || byte == '_' || byte == '~';
    if (unreserved) {
      encoded += c;
    } else {
      encoded += '%';
      // High half first: '/' is 0x2F, so it becomes "%2F".
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    }
  }
  return encoded;
}

}  // namespace ragdash::platform
