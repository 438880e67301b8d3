#pragma once

#include <vector>

#include "platform/core/scene/Ref.h"
#include "platform/physics/PathSteering.h"

namespace ragdash::platform {

class SceneObject;
class VehicleController;

// The other cars of the scene as a driver sees them: where each is and how it moves. The list of
// cars changes rarely (opponents joining), so it is looked up once a second of steps.
class TrafficView {
 public:
  // The cars other than `self`, after `stepSeconds` more of driving.
  std::vector<TrafficCar> Around(const SceneObject& self, float stepSeconds);

 private:
  std::vector<Ref<VehicleController>> cars_;
  float age_ = 1e9f;  // seconds since the cars were last looked up
};

}  // namespace ragdash::platform
