#include "race/Vehicle.h"

#include <stdexcept>

#include "data/DataManager.h"
#include "platform/core/math/RandomSource.h"
#include "platform/core/scene/BehaviourRegistry.h"
#include "platform/core/time/Engine.h"
#include "platform/core/time/Task.h"
#include "platform/physics/AiDriver.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WaypointContainer.h"
#include "platform/render/FollowCamera.h"
#include "race/Globals.h"
#include "race/PositionSystem.h"

namespace ragdash {
using platform::SceneObject;

const std::vector<Vehicle*>& Vehicle::AllEnabled(platform::Engine& engine) {
  return engine.Registry<Vehicle>().Members();
}

void Vehicle::OnRegistration(bool joined) {
  GetEngine().Registry<Vehicle>().JoinOrLeave(*this, joined);
}

void Vehicle::OnFirstFrame() {
  carController = Object().GetBehaviour<platform::VehicleController>();
  SpawnRagdoll();
  raceProxy = Object().GetBehaviour<RaceProxy>();
  // A name already taken throws here: this car then never aims at a checkpoint nor reports.
  PositionSystem::instance->RegisterCar(name);
  currentWaypoint = &PositionSystem::instance->FirstWaypoint().Owner();
  StartTask(ProgressReports());
  StartTask(DistanceChecker());
}

namespace {

// A driver from `driverTemplate` on the seat, in the seat's world placement.
Ragdoll* SpawnOnSeat(const platform::TemplateRef& driverTemplate, SceneObject& car, const SceneObject& seat) {
  if (!driverTemplate) throw std::logic_error("a driver template is missing");
  SceneObject* driver = driverTemplate->Instantiate(car.GetScene(), nullptr);
  driver->GetTransform().SetPosition(seat.GetTransform().Position());
  driver->GetTransform().SetRotation(seat.GetTransform().Rotation());
  Ragdoll* ragdoll = driver->GetBehaviour<Ragdoll>();
  if (!ragdoll) throw std::logic_error("the driver template has no Ragdoll at its root");
  return ragdoll;
}

}  // namespace

void Vehicle::InstantiateRandomRagdoll() {
  const auto& templates = Globals::instance->ragdollTemplates;
  if (templates.empty()) throw std::logic_error("no ragdoll templates for the opponents' drivers");
  int i = GetEngine().Random().Range(0, static_cast<int>(templates.size()));
  ragdoll = SpawnOnSeat(templates[i], Object(), *ragdollSpawnPoint);
}

void Vehicle::SpawnRagdoll() {
  if (isAI) InstantiateRandomRagdoll();
  else ragdoll = SpawnOnSeat(Globals::instance->playerRagdollTemplate, Object(), *ragdollSpawnPoint);
  // Under the car, a switched-off driver travels with it.
  ragdoll->Object().SetParent(&Object(), true);
  ragdoll->parentVehicle = this;
  ragdoll->AttachToSeat(Object().GetBehaviour<platform::RigidBody>());
  if (!isAI) {
    auto* camera = Globals::instance->followCam->GetBehaviour<platform::FollowCamera>();
    if (!camera) throw std::logic_error("the follow camera object has no FollowCamera");
    camera->SetFollowTarget(ragdoll->hips.Get());
    camera->SetLookAtTarget(ragdoll->hips.Get());
    camera->SetHeadingTarget(&Object());
  }
}

void Vehicle::NextWaypoint() {
  const auto& waypoints = PositionSystem::instance->PositionWaypoints();
  int last = static_cast<int>(waypoints.size()) - 1;
  if (currentWaypointIndex < last) {
    ++currentWaypointIndex;
  } else {
    currentWaypointIndex = 0;
    if (name == DataManager::Of(GetEngine()).PlayerName()) raceProxy->LapComplete();
  }
  ++positionScore;
  currentWaypoint = &waypoints.at(currentWaypointIndex)->Object();
}

void Vehicle::EnableAI() {
  auto* ai = Object().AddBehaviour<platform::AiDriver>();
  ai->SetWaypoints(Globals::instance->waypointsContainer->GetBehaviour<platform::WaypointContainer>());
  ai->SetMaxSpeed(80);
  carController->SetSteeringAssist(true);
  carController->SetSteeringAssistAngularStrength(0.8f);
  carController->SetSteeringAssistLinearStrength(0.8f);
  carController->SetEngineTorque(1100);
  isAI = true;
}

void Vehicle::FixIndex() {
  if (currentWaypointIndex >= 1) ++currentWaypointIndex;
  else currentWaypointIndex = static_cast<int>(PositionSystem::instance->PositionWaypoints().size()) - 1;
}

platform::Transform& Vehicle::PreviousWaypoint() {
  const auto& waypoints = PositionSystem::instance->PositionWaypoints();
  int previous = currentWaypointIndex - 1;
  if (previous < 1) return waypoints.back()->GetTransform();
  return waypoints.at(previous)->GetTransform();
}

void Vehicle::ResetRagdoll() {
  // The whole driver in its seated pose and moving with the car: hips alone on the seat, the
  // limbs where they lay and still, would break the seat again at once.
  ragdoll->Seat();
  resetPending = false;
}

void Vehicle::ResetRagdoll(float delay) { StartTask(ResetRagdollEnum(delay)); }

platform::Task Vehicle::ResetRagdollEnum(float delay) {
  resetPending = true;
  carController->SetEngineTorque(carController->EngineTorque() / 10);
  co_await platform::WaitSeconds(delay);
  carController->SetEngineTorque(carController->EngineTorque() * 10);
  ResetRagdoll();
}

platform::Task Vehicle::ProgressReports() {
  for (;;) {
    co_await platform::WaitSeconds(0.1f);
    float d = platform::Vector3::Distance(GetTransform().Position(), currentWaypoint->GetTransform().Position());
    PositionSystem::instance->RegisterDriverPosition(name, currentWaypointIndex, d, positionScore);
  }
}

platform::Task Vehicle::DistanceChecker() {
  for (;;) {
    float d = platform::Vector3::Distance(GetTransform().Position(),
                                          Globals::instance->playerTransform->GetTransform().Position());
    // Near and seen: switched on; the two rules settle in one change, not an on-off flicker.
    bool on = d < distanceToDisableRagdoll && visible;
    // The player's thrown-out driver stays in play (the camera follows it) though the car is gone.
    if (!isAI && ragdoll->seatAttachment && ragdoll->seatAttachment->IsBroken()) on = true;
    const bool wasOn = ragdoll->Object().ActiveSelf();
    ragdoll->Object().SetActive(on);
    // Switched on again, the driver rides the car as it moves now, not as it moved when switched
    // off; a thrown driver stays thrown, for only the reset puts it back.
    if (on && !wasOn) {
      if (ragdoll->IsSeated()) ragdoll->Seat();
      else ragdoll->MatchCarMotion();
    }
    co_await platform::WaitSeconds(0.3f);
  }
}

}  // namespace ragdash
