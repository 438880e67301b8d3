#pragma once

#include <cstdint>

namespace ragdash {

// Control scheme, stored by its number. Kept with the saved data, which the input layer reads.
enum class InputType : std::int32_t {
  Accelerometer = 0,
  Buttons = 1,
};

}  // namespace ragdash
