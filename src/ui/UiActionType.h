/*
 * Defines the two panel actions and their names for reflection; the table's numbers must match the
 * enumerators.
 */
#pragma once

#include "platform/core/reflect/FieldReader.h"
#include "platform/core/reflect/FieldTraits.h"

namespace ragdash {

enum class UiActionType { Show = 0, Hide = 1 };

}  // namespace ragdash

template <>
struct ragdash::platform::EnumNames<ragdash::UiActionType> {
  static EnumNameTable Table() { return {{"Show", 0}, {"Hide", 1}}; }
};
