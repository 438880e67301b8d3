/*
 * Reacts to driver body parts entering the trigger: the part's root leads to the car, and the
 * car's kind and `gameOver` choose between a ragdoll reset and the delayed race-over sequence.
 */
#include "race/GroundCollision.h"

#include "ads/AdsManager.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/physics/Collider.h"
#include "race/Vehicle.h"

namespace ragdash {

void GroundCollision::OnTriggerBegin(platform::Collider& other) {
  platform::SceneObject& part = other.Object();
  if (part.Layer() != kRagdollLayer || !part.ActiveSelf()) return;
  platform::Ref<Vehicle> found(part.Root()->GetBehaviour<Vehicle>());
  platform::Ref<Vehicle> car = found->ragdoll->parentVehicle;
  if (car->isAI || gameOver) {
    // Several parts of one driver can touch down, so a pending reset is not asked for again.
    if (!car->resetPending) car->ResetRagdoll(5);
    return;
  }
  StartTask(RaceOver(4));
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
