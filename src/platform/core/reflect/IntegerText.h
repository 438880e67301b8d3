#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ragdash::platform {

class IntegerText {
 public:
  // The standard integer parse: optional ASCII white space around, an optional '+' or '-', then
  // decimal digits. Anything else, or a value outside the 32-bit range, gives nothing.
  static std::optional<std::int32_t> Parse(std::string_view text);
};

}  // namespace ragdash::platform
