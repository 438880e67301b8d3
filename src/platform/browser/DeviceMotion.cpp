/*
 * Keeps the last usable motion reading from the browser and answers the game's polls from it. The
 * first Latest call registers OnMotion, which converts each valid event with the screen's current
 * angle and stores the result until a newer one replaces it. Available and TakeInterruption leave
 * that state alone and ask functions the page may have put on Module.
 */
#include "platform/browser/DeviceMotion.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

#include "platform/input/ScreenTilt.h"

namespace ragdash::platform {
namespace {

std::optional<Vector3> latest;

int ScreenAngle() {
  return EM_ASM_INT({
    if (typeof screen !== 'undefined' && screen.orientation && typeof screen.orientation.angle === 'number')
      return screen.orientation.angle;
    return typeof window.orientation === 'number' ? window.orientation : 0;
  });
}

EM_BOOL OnMotion(int, const EmscriptenDeviceMotionEvent* event, void*) {
  // Emscripten 3.1.6 leaves supportedFields unset: a missing reading arrives as NaN, and some
  // desktops send zeros for want of a sensor.
  const double x = event->accelerationIncludingGravityX, y = event->accelerationIncludingGravityY,
               z = event->accelerationIncludingGravityZ;
  // A rejected event leaves the earlier reading in place.
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || (x == 0 && y == 0 && z == 0)) return 0;
  Vector3 reading{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  latest = ScreenTilt::FromDevice(reading, ScreenAngle());
  return 0;
}

}  // namespace

std::optional<Vector3> DeviceMotion::Latest() {
  // The static's initialiser runs once, so later calls do not register the callback again.
  static const bool listening = [] {
    emscripten_set_devicemotion_callback(nullptr, 0, &OnMotion);
    return true;
  }();
  (void)listening;
  return latest;
}

bool DeviceMotion::Available() {
  // A page without this function counts as able to give readings.
  return EM_ASM_INT({ return Module['ragdashMotionAvailable'] ? (Module['ragdashMotionAvailable']() ? 1 : 0) : 1; }) != 0;
}

bool DeviceMotion::TakeInterruption() {
  return EM_ASM_INT({ return Module['ragdashTakeInterruption'] && Module['ragdashTakeInterruption']() ? 1 : 0; }) != 0;
}

}  // namespace ragdash::platform
