#pragma once

#include <optional>

#include "platform/core/math/Vector3.h"

namespace ragdash::platform {

// The phone's tilt from the browser's device-motion events, in the game's terms (ScreenTilt):
// listening starts with the first call. Nothing until the browser has sent a reading with
// gravity in it (a desktop, or a phone whose user has not allowed motion yet).
class DeviceMotion {
 public:
  static std::optional<Vector3> Latest();
  // Whether the page can get motion readings at all (the page's own answer).
  static bool Available();
  // Whether the page was hidden or turned away from landscape since the last call.
  static bool TakeInterruption();
};

}  // namespace ragdash::platform
