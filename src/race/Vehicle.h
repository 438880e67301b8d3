#pragma once

#include <string>
#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/scene/Transform.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/physics/VehicleController.h"
#include "race/RaceProxy.h"
#include "race/Ragdoll.h"

namespace ragdash {

// On the root object of each car: enters it in the standings, follows it from checkpoint to
// checkpoint, reports its progress, counts the player's laps, and carries its ragdoll driver.
class Vehicle : public platform::Behaviour {
 public:
  float distanceToDisableRagdoll = 80;
  platform::Ref<platform::SceneObject> ragdollSpawnPoint;  // the seat
  bool isAI = false;
  std::string name;
  platform::Ref<platform::SceneObject> currentWaypoint;
  int positionScore = 0;
  platform::Ref<Ragdoll> ragdoll;
  platform::Ref<platform::VehicleController> carController;
  int currentWaypointIndex = 0;
  platform::Ref<RaceProxy> raceProxy;
  bool resetPending = false;
  bool visible = true;

  void NextWaypoint();
  void EnableAI();
  void FixIndex();
  platform::Transform& PreviousWaypoint();
  void ResetRagdoll();
  void ResetRagdoll(float delay);
  // The enabled cars on active objects, in the order they were enabled.
  static const std::vector<Vehicle*>& AllEnabled(platform::Engine& engine);

  static void Describe(platform::TypeBuilder<Vehicle>& t) {
    t.Field("distanceToDisableRagdoll", &Vehicle::distanceToDisableRagdoll)
        .Field("ragdollSpawnPoint", &Vehicle::ragdollSpawnPoint)
        .Field("isAI", &Vehicle::isAI)
        .Field("name", &Vehicle::name)
        .Method("NextWaypoint", &Vehicle::NextWaypoint)
        .Method("EnableAI", &Vehicle::EnableAI)
        .Method("FixIndex", &Vehicle::FixIndex)
        .Method("ResetRagdoll", static_cast<void (Vehicle::*)(float)>(&Vehicle::ResetRagdoll));
  }

 protected:
  void OnFirstFrame() override;
  void OnVisible() override { visible = true; }
  void OnInvisible() override { visible = false; }
  void OnRegistration(bool joined) override;

 private:
  void SpawnRagdoll();
  void InstantiateRandomRagdoll();
  platform::Task ProgressReports();
  platform::Task DistanceChecker();
  platform::Task ResetRagdollEnum(float delay);
};

}  // namespace ragdash
