/*
 * Turns Euler angles the shorter way on each axis, fixing the deltas in Begin and adding an eased
 * part of them in Render.
 */
#include "platform/core/tween/PropertyTween.h"

#include <cmath>

namespace ragdash::platform {
namespace {

// From 350 to 10, the remainder -340 becomes +20.
float ShortestDelta(float from, float to) {
  float delta = std::fmod(to - from, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  if (delta < -180.0f) delta += 360.0f;
  return delta;
}

}  // namespace

void EulerRotationTween::Begin() {
  from_ = get_();
  delta_ = {ShortestDelta(from_.x, to_.x), ShortestDelta(from_.y, to_.y), ShortestDelta(from_.z, to_.z)};
}

void EulerRotationTween::Render(float p) {
  float e = p >= 1 ? 1.0f : ApplyEase(GetEase(), p);
  set_(from_ + delta_ * e);
}

}  // namespace ragdash::platform
