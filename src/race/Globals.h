#pragma once

#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/ObjectTemplate.h"
#include "platform/core/scene/Ref.h"

namespace ragdash {

class IRace;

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
  void SetCurrentRace(IRace* race);

  static void Describe(platform::TypeBuilder<Globals>& t);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  platform::Ref<IRace> currentRace;
};

}  // namespace ragdash
