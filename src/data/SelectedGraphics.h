#pragma once

#include <cstdint>

namespace ragdash {

// Chosen graphics quality, stored by its number; NotDefined until the player chooses.
enum class SelectedGraphics : std::int32_t {
  NotDefined = 0,
  Low = 1,
  Medium = 2,
  High = 3,
};

}  // namespace ragdash
