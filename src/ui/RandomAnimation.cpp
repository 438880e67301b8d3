#include "ui/RandomAnimation.h"

#include <cmath>

#include "platform/core/time/FrameTime.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash {

namespace {
constexpr double kBlendLength = 5;

// Rises from 0 to length and falls back, period 2 x length.
float PingPong(double t, double length) {
  double cycle = std::fmod(t, 2 * length);
  if (cycle < 0) cycle += 2 * length;
  return static_cast<float>(length - std::abs(cycle - length));
}
}  // namespace

void RandomAnimation::OnFirstFrame() { anim = Object().GetBehaviour<platform::Animator>(); }

void RandomAnimation::OnFrame() {
  // An object without an animator has nothing to blend.
  if (platform::Animator* animator = anim.Get()) animator->SetFloat("Blend", PingPong(Time().Time(), kBlendLength));
}

}  // namespace ragdash
