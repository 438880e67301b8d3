#pragma once

#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash {

// Bobs a row of objects back and forth along their parent's z axis, alternating direction.
class Movers : public platform::Behaviour {
 public:
  std::vector<platform::Ref<platform::SceneObject>> transformsToMove;
  float loopDuration = 3;

  static void Describe(platform::TypeBuilder<Movers>& t);

 protected:
  void OnFirstFrame() override;

 private:
  static void Bob(platform::SceneObject& object, float distance, float duration);
};

}  // namespace ragdash
