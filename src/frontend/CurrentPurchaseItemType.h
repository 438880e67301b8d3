#pragma once

#include <cstdint>

#include "platform/core/reflect/FieldTraits.h"

namespace ragdash {

// What the buy dialog is about to buy.
enum class CurrentPurchaseItemType : std::int32_t {
  Car = 0,
  Ragdoll = 1,
};

}  // namespace ragdash

namespace ragdash::platform {
template <>
struct EnumNames<ragdash::CurrentPurchaseItemType> {
  static EnumNameTable Table() { return {{"Car", 0}, {"Ragdoll", 1}}; }
};
}  // namespace ragdash::platform
