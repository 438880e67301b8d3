#pragma once

#include <cstdint>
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

  // Every enabled car's place and motion, taken once per physics step while nothing moves (the
  // drivers' hooks only set pedals), shared by the views of one engine: n drivers read n cars
  // once rather than n times each.
  struct Snapshot {
    long step = -1;
    std::uint64_t sceneChanges = 0;
    std::uint64_t members = 0;  // the list of enabled cars' revision
    std::vector<const SceneObject*> objects;
    std::vector<TrafficCar> cars;
  };

 private:
  std::vector<TrafficCar> around_;
  // The engine's shared snapshot, found once: it lives as long as the engine.
  const Engine* engine_ = nullptr;
  Snapshot* snapshot_ = nullptr;
};

}  // namespace ragdash::platform
