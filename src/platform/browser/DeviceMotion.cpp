#include "platform/browser/DeviceMotion.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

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
  if (!(event->supportedFields & EMSCRIPTEN_DEVICE_MOTION_EVENT_SUPPORTS_ACCELERATION_INCLUDING_GRAVITY)) return 0;
  Vector3 reading{static_cast<float>(event->accelerationIncludingGravityX),
                  static_cast<float>(event->accelerationIncludingGravityY),
                  static_cast<float>(event->accelerationIncludingGravityZ)};
  latest = ScreenTilt::FromDevice(reading, ScreenAngle());
  return 0;
}

}  // namespace

std::optional<Vector3> DeviceMotion::Latest() {
  static const bool listening = [] {
    emscripten_set_devicemotion_callback(nullptr, 0, &OnMotion);
    return true;
  }();
  (void)listening;
  return latest;
}

}  // namespace ragdash::platform
