#pragma once

#include "platform/core/math/Vector3.h"

namespace ragdash::platform {

// A phone's accelerometer as the game reads its tilt. Sensors report in the device's own axes
// (x to the right edge, y to the top edge of the phone held upright, z out of the screen) the
// acceleration including gravity in m/s^2, which at rest points away from the earth. The game
// wants gravity in g, towards the earth, in the axes of the screen as it is shown: x to the
// right of the picture, y up it.
class ScreenTilt {
 public:
  static constexpr float kStandardGravity = 9.80665f;

  // `screenAngle` is the screen's rotation from the device's natural orientation in degrees,
  // as the browser reports it (90: the phone turned a quarter anticlockwise, landscape);
  // anything but a multiple of 90 counts as the nearest one.
  static Vector3 FromDevice(Vector3 accelerationWithGravity, int screenAngle);
};

}  // namespace ragdash::platform
