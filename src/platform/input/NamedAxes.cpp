/*
 * Turns held keys, the stick and pointer motion into four named readings. Update does the work
 * once a frame and Value only picks from what it stored. The two key axes carry over from frame to
 * frame and ramp with time, whereas the stick and mouse values are replaced at each Update.
 */
#include "platform/input/NamedAxes.h"

#include <algorithm>
#include <cmath>

#include "platform/input/KeyCode.h"

namespace ragdash::platform {

namespace {

float MoveTowards(float value, float target, float maxStep) {
  // Landing exactly on the target when it is within one step keeps the value from overshooting and
  // swinging around it.
  if (std::abs(target - value) <= maxStep) return target;
  return value + (target > value ? maxStep : -maxStep);
}

// Whichever source is pushed further.
float Stronger(float a, float b) { return std::abs(b) > std::abs(a) ? b : a; }

}  // namespace

void NamedAxes::Update(float deltaSeconds, const std::function<bool(int)>& held, Vector2 stick,
                       Vector2 mouseDelta) {
  // A negative step would push the key axes away from their targets.
  const float dt = std::max(0.0f, deltaSeconds);
  keysX_ = StepKeyAxis(keysX_, held(KeyCode::LeftArrow) || held(KeyCode::A),
                       held(KeyCode::RightArrow) || held(KeyCode::D), dt);
  keysY_ = StepKeyAxis(keysY_, held(KeyCode::DownArrow) || held(KeyCode::S),
                       held(KeyCode::UpArrow) || held(KeyCode::W), dt);
  stick_ = {ApplyDeadZone(stick.x), ApplyDeadZone(stick.y)};
  mouse_ = mouseDelta * kMouseSensitivity;
}

float NamedAxes::Value(std::string_view axisName) const {
  if (axisName == "Horizontal") return Stronger(keysX_, stick_.x);
  if (axisName == "Vertical") return Stronger(keysY_, stick_.y);
  if (axisName == "Mouse X") return mouse_.x;
  if (axisName == "Mouse Y") return mouse_.y;
  return 0;
}

float NamedAxes::StepKeyAxis(float value, bool negative, bool positive, float deltaSeconds) {
  // Opposite keys held together cancel out to 0, so the axis falls back as if both were released.
  // With 0.1 s frames, holding right goes 0, 0.3, 0.6, 0.9, 1; switching to left at 0.6 gives -0.3
  // in that same frame.
  const float target = (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
  if (target == 0) return MoveTowards(value, 0, kGravity * deltaSeconds);
  if (value * target < 0) value = 0;  // reversing starts from the centre
  return MoveTowards(value, target, kSensitivity * deltaSeconds);
}

float NamedAxes::ApplyDeadZone(float raw) {
  // NaN would pass through the clamp below, so it reads as a centred stick, and so does infinity.
  if (!std::isfinite(raw)) return 0;
  const float clamped = std::clamp(raw, -1.0f, 1.0f);
  const float size = std::abs(clamped);
  // With a dead zone of 0.19, a raw 0.19 gives 0, 0.595 gives 0.405 / 0.81 = 0.5, and -1 gives -1.
  if (size <= kStickDeadZone) return 0;
  // Rescaled so the stick still reaches the full range just outside the dead zone.
  return std::copysign((size - kStickDeadZone) / (1 - kStickDeadZone), clamped);
}

}  // namespace ragdash::platform
