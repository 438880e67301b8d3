#pragma once

#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/ObjectTemplate.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "race/IRace.h"

namespace ragdash {

// The race scene's holder of shared references.
class Globals : public platform::Behaviour {
 public:
  static platform::Ref<Globals> instance;

  // The player's car; its transform is the reference point for distance checks.
  platform::Ref<platform::SceneObject> playerTransform;
  platform::TemplateRef playerRagdollTemplate;
  std::vector<platform::TemplateRef> ragdollTemplates;
  // The object carrying the race's follow camera.
  platform::Ref<platform::SceneObject> followCam;
  platform::TemplateRef PositionBarTemplate;
  // The object carrying the AI drivers' waypoint container.
  platform::Ref<platform::SceneObject> waypointsContainer;

  IRace* CurrentRace() const { return currentRace.Get(); }
  void SetCurrentRace(IRace* race) { currentRace = race; }

  static void Describe(platform::TypeBuilder<Globals>& t) {
    t.Field("playerTransform", &Globals::playerTransform)
        .Field("playerRagdollTemplate", &Globals::playerRagdollTemplate)
        .Field("ragdollTemplates", &Globals::ragdollTemplates)
        .Field("followCam", &Globals::followCam)
        .Field("PositionBarTemplate", &Globals::PositionBarTemplate)
        .Field("waypointsContainer", &Globals::waypointsContainer);
  }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  platform::Ref<IRace> currentRace;
};

}  // namespace ragdash
