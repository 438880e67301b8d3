/*
 * Gives a race mode's enumerator name, or its number when none matches.
 */
#include "data/RaceMode.h"

namespace ragdash {

std::string ToString(RaceMode mode) {
  // No default label, so compilers can warn of an unhandled enumerator.
  switch (mode) {
    case RaceMode::LastManStanding:
      return "LastManStanding";
    case RaceMode::Circuit:
      return "Circuit";
    case RaceMode::Sprint:
      return "Sprint";
    case RaceMode::TimeTrial:
      return "TimeTrial";
  }
  return std::to_string(static_cast<std::int32_t>(mode));
}

}  // namespace ragdash
