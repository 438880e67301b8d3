#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/render/Animator.h"

namespace ragdash {

// Drives the animator's idle blend: "Blend" ping-pongs between 0 and 5 over game time.
class RandomAnimation : public platform::Behaviour {
 public:
  platform::Ref<platform::Animator> anim;

  static void Describe(platform::TypeBuilder<RandomAnimation>&) {}

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace ragdash
