#pragma once

#include <string>
#include <string_view>

namespace ragdash::platform {

class UrlEncoding {
 public:
  // Percent-encodes every byte but the unreserved A-Z a-z 0-9 - . _ ~ (upper-case hex,
  // space as %20), so the result is safe as a query value or a path segment.
  static std::string EncodeComponent(std::string_view text);
};

}  // namespace ragdash::platform
