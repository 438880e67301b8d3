#pragma once

#include <string>
#include <string_view>

// fmt's core only: the formatting itself is compiled once, in TextFormat.cpp and the library.
#include <fmt/core.h>

namespace ragdash::platform {

// Format with the values already collected; a refused pattern comes back unformatted.
std::string FormatValues(std::string_view pattern, fmt::format_args values);

// Formats a composite text with numbered placeholders ("Lap {0}/{1}"). A pattern that fmt
// rejects (it may come from scene data) is returned unformatted rather than thrown.
template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  return FormatValues(pattern, fmt::make_format_args(args...));
}

}  // namespace ragdash::platform
