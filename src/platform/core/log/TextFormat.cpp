/*
 * Formats through fmt's run-time pattern check, whose exception is caught here and goes no
 * further.
 */
#include "platform/core/log/TextFormat.h"

#include <fmt/format.h>

namespace ragdash::platform {

std::string FormatValues(std::string_view pattern, fmt::format_args values) {
  try {
    return fmt::vformat(pattern, values);
  } catch (const fmt::format_error&) {
    return std::string(pattern);
  }
}

}  // namespace ragdash::platform
