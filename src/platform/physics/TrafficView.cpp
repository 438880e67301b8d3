#include "platform/physics/TrafficView.h"

#include "platform/core/time/Engine.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/VehicleController.h"

namespace ragdash::platform {

std::vector<TrafficCar> TrafficView::Around(const SceneObject& self, float stepSeconds) {
  age_ += stepSeconds;
  if (age_ >= 1) {
    age_ = 0;
    cars_.clear();
    for (VehicleController* other : self.GetEngine().FindBehaviours<VehicleController>())
      if (&other->Object() != &self) cars_.emplace_back(other);
  }
  std::vector<TrafficCar> cars;
  for (const auto& other : cars_) {
    const VehicleController* controller = other.Get();
    if (!controller || !controller->IsActiveAndEnabled()) continue;
    const RigidBody* body = controller->Object().GetBehaviour<RigidBody>();
    cars.push_back({controller->GetTransform().Position(), body ? body->Velocity() : Vector3{}});
  }
  return cars;
}

}  // namespace ragdash::platform
