#pragma once

#include <functional>
#include <string_view>

#include "platform/core/math/Vector2.h"

namespace ragdash::platform {

// The platform's named axes, computed the same way for every backend from what it reports.
// "Horizontal" and "Vertical": a key axis (arrows or WASD) that ramps towards the held direction
// at kSensitivity per second, snaps to 0 when the direction reverses and falls back to 0 at
// kGravity per second when released; the gamepad's left stick, with a dead zone, wins when it is
// pushed further. "Mouse X" and "Mouse Y": the pointer's movement of the frame in pixels times
// kMouseSensitivity, y up.
class NamedAxes {
 public:
  static constexpr float kSensitivity = 3;
  static constexpr float kGravity = 3;
  static constexpr float kStickDeadZone = 0.19f;
  static constexpr float kMouseSensitivity = 0.1f;

  // Advances one frame of `deltaSeconds` real time. `held` says whether a key is down now;
  // `stick` is the left stick (-1..1 each, y up); `mouseDelta` the pointer's movement this frame.
  void Update(float deltaSeconds, const std::function<bool(int)>& held, Vector2 stick, Vector2 mouseDelta);

  // The axis value; 0 for a name that is none of the four.
  float Value(std::string_view axisName) const;
  // The stick alone, past its dead zone.
  Vector2 Stick() const { return stick_; }

 private:
  static float StepKeyAxis(float value, bool negative, bool positive, float deltaSeconds);
  static float ApplyDeadZone(float raw);

  float keysX_ = 0;
  float keysY_ = 0;
  Vector2 stick_;
  Vector2 mouse_;
};

}  // namespace ragdash::platform
