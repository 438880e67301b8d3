#pragma once

#include <cstdint>
#include <string>

#include "platform/core/reflect/FieldTraits.h"

namespace ragdash {

// Kind of race, stored by its number; each is run by a race kind of its own.
enum class RaceMode : std::int32_t {
  LastManStanding = 0,
  Circuit = 1,
  Sprint = 2,
  // The player alone against the ghost of the track's best lap.
  TimeTrial = 3,
};

// The enumerator name; a number without a name (read from a hand-edited store) as its decimal.
std::string ToString(RaceMode mode);

}  // namespace ragdash

// Scene files name a race mode by its enumerator name or its number.
template <>
struct ragdash::platform::EnumNames<ragdash::RaceMode> {
  static EnumNameTable Table() { return {{"LastManStanding", 0}, {"Circuit", 1}, {"Sprint", 2}, {"TimeTrial", 3}}; }
};
