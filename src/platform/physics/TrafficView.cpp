/*
 * Lists the position and velocity of each enabled car but the asking one, refilling one buffer per
 * call and looking the car list up again only when the engine differs.
 */
#include "platform/physics/TrafficView.h"

#include "platform/core/scene/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/VehicleController.h"

namespace ragdash::platform {

const std::vector<TrafficCar>& TrafficView::Around(const SceneObject& self) {
  around_.clear();
  if (engine_ != &self.GetEngine()) {
    engine_ = &self.GetEngine();
    cars_ = &VehicleController::AllEnabled(self.GetEngine());
  }
  for (const VehicleController* other : *cars_) {
    if (&other->Object() == &self) continue;
    const RigidBody* body = other->Body();
    // A car without a rigid body counts as standing still.
    around_.push_back({other->GetTransform().Position(), body ? body->Velocity() : Vector3{}});
  }
  return around_;
}

}  // namespace ragdash::platform
