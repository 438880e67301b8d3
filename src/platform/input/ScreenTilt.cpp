#include "platform/input/ScreenTilt.h"

namespace ragdash::platform {

Vector3 ScreenTilt::FromDevice(Vector3 a, int screenAngle) {
  const Vector3 g = a * (-1.0f / kStandardGravity);
  // Turning the phone anticlockwise turns the picture clockwise against the device: the
  // picture's right is then the device's bottom edge.
  int quarter = ((screenAngle + 45) % 360 + 360) % 360 / 90;
  switch (quarter) {
    case 1: return {-g.y, g.x, g.z};
    case 2: return {-g.x, -g.y, g.z};
    case 3: return {g.y, -g.x, g.z};
    default: return g;
  }
}

}  // namespace ragdash::platform
