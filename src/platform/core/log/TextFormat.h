#pragma once

#include <string>
#include <string_view>

#include <fmt/format.h>

namespace ragdash::platform {

// Formats a composite text with numbered placeholders ("Lap {0}/{1}"). A pattern that fmt
// rejects (it may come from scene data) is returned unformatted rather than thrown.
template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  try {
    return fmt::format(fmt::runtime(pattern), args...);
  } catch (const fmt::format_error&) {
    return std::string(pattern);
  }
}

}  // namespace ragdash::platform
