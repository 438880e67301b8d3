#pragma once

#include <vector>

#include "platform/physics/PathSteering.h"

namespace ragdash::platform {

class Engine;
class SceneObject;
class VehicleController;

// The other cars of the scene as a driver sees them: where each is and how it moves.
class TrafficView {
 public:
  // The enabled cars other than `self`, in the order they were enabled; valid until the next call.
  const std::vector<TrafficCar>& Around(const SceneObject& self);

 private:
  std::vector<TrafficCar> around_;
  // The engine's list of enabled cars, found once: it lives as long as the engine.
  const Engine* engine_ = nullptr;
  const std::vector<VehicleController*>* cars_ = nullptr;
};

}  // namespace ragdash::platform
