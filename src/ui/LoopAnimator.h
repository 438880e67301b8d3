#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Transform.h"

namespace ragdash {

// Runs the looping pulse that draws the eye to a button.
class LoopAnimator : public platform::Behaviour {
 public:
  // Waits `delay` seconds of real time, then pulses the target's scale for ever on scaled time.
  // Run it as a task of a LoopAnimator: it does not start if that object is switched off first.
  platform::Task LoopAnimate(platform::Transform& target, float delay);
  // Runs LoopAnimate on this animator's own object.
  void LoopAnimateObject(platform::Transform& target, float delay);

  static void Describe(platform::TypeBuilder<LoopAnimator>&) {}
};

}  // namespace ragdash
