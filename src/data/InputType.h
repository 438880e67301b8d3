#pragma once

#include <cstdint>

#include "platform/core/reflect/FieldReader.h"
#include "platform/core/reflect/FieldTraits.h"

namespace ragdash {

// Control scheme, stored by its number. Kept with the saved data, which the input layer reads.
enum class InputType : std::int32_t {
  Accelerometer = 0,
  Buttons = 1,
};

}  // namespace ragdash

template <>
struct ragdash::platform::EnumNames<ragdash::InputType> {
  static EnumNameTable Table() { return {{"Accelerometer", 0}, {"Buttons", 1}}; }
};
