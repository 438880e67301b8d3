#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/physics/Collider.h"

namespace ragdash {

// A track object that is solid only while the player is near and it is on screen; a trigger
// otherwise, to keep physics cheap.
class SmartCollider : public platform::Behaviour {
 public:
  float distanceToEnable = 100;
  platform::Ref<platform::Collider> collider;
  bool visible = false;

  static void Describe(platform::TypeBuilder<SmartCollider>& t);

 protected:
  void OnFirstFrame() override;
  void OnVisible() override { visible = true; }
  void OnInvisible() override { visible = false; }

 private:
  platform::Task SlowUpdate();
};

}  // namespace ragdash
