#pragma once

#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash {

// In the player's driver template: shows the driver look chosen in the showroom.
class PlayerRagdoll : public platform::Behaviour {
 public:
  std::vector<platform::Ref<platform::SceneObject>> ragdollDesigns;

  static void Describe(platform::TypeBuilder<PlayerRagdoll>& t) {
    t.Field("ragdollDesigns", &PlayerRagdoll::ragdollDesigns);
  }

 protected:
  void OnFirstFrame() override;
};

}  // namespace ragdash
