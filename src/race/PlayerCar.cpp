/*
 * On the first frame, turns the stored car index into one active body and passes that body's
 * tuning to the vehicle controller. The controller is bound before the design is set, because
 * tuning is skipped without it.
 */
#include "race/PlayerCar.h"

#include "data/DataManager.h"
#include "platform/core/log/Log.h"
#include "platform/physics/RigidBody.h"
#include "race/CarTuning.h"

namespace ragdash {

void PlayerCar::OnFirstFrame() {
  carController = Object().GetBehaviour<platform::VehicleController>();
  SetCarDesign();
}

void PlayerCar::SetCarDesign() {
  const int count = static_cast<int>(carDesign.size());
  int chosen = DataManager::Of(GetEngine()).CurrentCarIndex();
  // With 3 bodies, a stored 3 or -1 becomes 0; with no bodies the index stays as it is and is not
  // used below.
  if ((chosen < 0 || chosen >= count) && count > 0) {
    // The showroom shows car 0 for such a store; the race drives the same car, not a bare chassis.
    platform::Log::ErrorFormat("The stored car {0} is not one of the race's {1} car bodies; racing car 0.", chosen, count);
    chosen = 0;
  }
  for (int i = 0; i < count; ++i)
    if (platform::SceneObject* body = carDesign[i].Get()) body->SetActive(i == chosen);
  platform::SceneObject* body = count > 0 ? carDesign[chosen].Get() : nullptr;
  const CarTuning* tuning = body ? body->GetBehaviour<CarTuning>() : nullptr;
  if (tuning && carController) tuning->ApplyTo(*carController, Object().GetBehaviour<platform::RigidBody>());
}

}  // namespace ragdash
