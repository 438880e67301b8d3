#include "race/GroundCollision.h"

#include "ads/AdsManager.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/Task.h"
#include "platform/physics/Collider.h"
#include "race/DrivingAssists.h"
#include "race/Globals.h"
#include "race/IRace.h"
#include "race/Vehicle.h"

namespace ragdash {

void GroundCollision::OnTriggerBegin(platform::Collider& other) {
  platform::SceneObject& part = other.Object();
  if (part.Layer() != kRagdollLayer || !part.ActiveSelf()) return;
  platform::Ref<Vehicle> found(part.Root()->GetBehaviour<Vehicle>());
  platform::Ref<Vehicle> car = found->ragdoll->parentVehicle;
  // A decided race is not lost by a crash after it: the driver is put back like anyone else.
  const IRace* race = Globals::instance ? Globals::instance->CurrentRace() : nullptr;
  if (car->isAI || gameOver || (race && race->Finished())) {
    if (!car->resetPending) car->ResetRagdoll(5);
    return;
  }
  StartTask(RaceOver(4));
  // The race is lost: the aids do not drive it on to the line (or a trial's best lap) with the
  // driver put back.
  if (DrivingAssists* assists = DrivingAssists::instance.Get()) assists->SetEnabled(false);
  // Contacts still arrive with the flag off; later ones take the branch above.
  SetEnabled(false);
  gameOver = true;
}

platform::Task GroundCollision::RaceOver(float delay) {
  // Real seconds, so the wait does not depend on the game's time scale.
  co_await platform::WaitRealSeconds(delay);
  AdsManager::instance->ShowInterstitial();
  raceOverPanel->ShowPanel();
}

}  // namespace ragdash
