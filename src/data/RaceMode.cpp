/*
 * Turns a race mode into text.
 */
#include "data/RaceMode.h"

namespace ragdash {

std::string ToString(RaceMode mode) {
  switch (mode) {
    case RaceMode::LastManStanding:
      return "LastManStanding";
    case RaceMode::Circuit:
      return "Circuit";
    case RaceMode::Sprint:
      return "Sprint";
  }
  // Reached only by a number without an enumerator, so 7 gives "7".
  return std::to_string(static_cast<std::int32_t>(mode));
}

}  // namespace ragdash
