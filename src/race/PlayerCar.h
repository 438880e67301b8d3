#pragma once

#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/physics/VehicleController.h"

namespace ragdash {

// On the player's car: shows the car body chosen in the showroom.
class PlayerCar : public platform::Behaviour {
 public:
  std::vector<platform::Ref<platform::SceneObject>> carDesign;
  platform::Ref<platform::VehicleController> carController;

  static void Describe(platform::TypeBuilder<PlayerCar>& t) { t.Field("carDesign", &PlayerCar::carDesign); }

 protected:
  void OnFirstFrame() override;

 private:
  void SetCarDesign();
};

}  // namespace ragdash
