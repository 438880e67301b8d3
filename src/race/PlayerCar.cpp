#include "race/PlayerCar.h"

#include "data/DataManager.h"

namespace ragdash {

void PlayerCar::OnFirstFrame() {
  carController = Object().GetBehaviour<platform::VehicleController>();
  SetCarDesign();
}

void PlayerCar::SetCarDesign() {
  int chosen = DataManager::Instance().CurrentCarIndex();
  for (std::size_t i = 0; i < carDesign.size(); ++i)
    if (platform::SceneObject* body = carDesign[i].Get()) body->SetActive(static_cast<int>(i) == chosen);
}

}  // namespace ragdash
