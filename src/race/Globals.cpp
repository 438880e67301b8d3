/*
 * Registers one object as the shared instance, through which other race code finds the player, the
 * camera, the waypoints and the current race, and sets the target frame rate.
 */
#include "race/Globals.h"

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/Engine.h"
#include "race/IRace.h"

namespace ragdash {

void Globals::Describe(platform::TypeBuilder<Globals>& t) {
  t.Field("playerTransform", &Globals::playerTransform)
      .Field("playerRagdollTemplate", &Globals::playerRagdollTemplate)
      .Field("ragdollTemplates", &Globals::ragdollTemplates)
      .Field("followCam", &Globals::followCam)
      .Field("PositionBarTemplate", &Globals::PositionBarTemplate)
      .Field("waypointsContainer", &Globals::waypointsContainer);
}

platform::Ref<Globals> Globals::instance;

void Globals::OnCreate() {
  // The first one created stays registered; another does not replace it while the reference is
  // set.
  if (!instance) instance = this;
}

void Globals::SetCurrentRace(IRace* race) { currentRace = race; }

void Globals::OnFirstFrame() { GetEngine().Time().SetTargetFrameRate(60); }

}  // namespace ragdash
