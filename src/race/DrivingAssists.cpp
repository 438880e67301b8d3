/*
 * Alters the player's throttle and steering between the input reading and the car. Assisted is the
 * static way in and hands the reading to Apply on the one registered object. OnFirstFrame copies
 * the saved settings into the fields Apply reads; until then these hold their defaults, with the
 * aids off. Apply works on its own copy and returns it unchanged where the player should drive
 * unaided.
 */
#include "race/DrivingAssists.h"

#include <algorithm>
#include <cmath>

#include "data/DataManager.h"
#include "input/hub/MtInput.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/scene/Transform.h"
#include "platform/core/time/Engine.h"
#include "platform/physics/PathSteering.h"
#include "race/Globals.h"
#include "race/Vehicle.h"

namespace ragdash {

platform::Ref<DrivingAssists> DrivingAssists::instance;

void DrivingAssists::OnCreate() {
  // The first object created keeps the registration; a later one does not displace it.
  if (!instance) instance = this;
}

void DrivingAssists::OnFirstFrame() {
  // A reference that is already set wins; only an empty one is looked up.
  if (!car) car = Object().GetBehaviour<platform::VehicleController>();
  vehicle_ = Object().GetBehaviour<Vehicle>();
  if (!path && Globals::instance && Globals::instance->waypointsContainer)
    path = Globals::instance->waypointsContainer->GetBehaviour<platform::WaypointContainer>();
  const DataManager data = DataManager::Of(GetEngine());
  autoAccelerateUnderTilt = data.AutoAccelerate(InputType::Accelerometer);
  autoAccelerateUnderButtons = data.AutoAccelerate(InputType::Buttons);
  switch (data.SteeringAssist()) {
    case DataManager::kSteeringAssistLight: steeringStrength = lightStrength; break;
    case DataManager::kSteeringAssistStrong: steeringStrength = strongStrength; break;
    default: steeringStrength = 0; break;
  }
}

VehicleInputReading DrivingAssists::Assisted(VehicleInputReading reading) {
  DrivingAssists* assists = instance.Get();
  return assists && assists->IsActiveAndEnabled() ? assists->Apply(reading) : reading;
}

bool DrivingAssists::AutoAccelerating() const {
  // A hub that passes the device's axes through steers from keys or a stick, like the buttons.
  const MtInput* hub = MtInput::Singleton();
  const bool tilt = hub && hub->Enabled() && hub->inputType == InputType::Accelerometer;
  return tilt ? autoAccelerateUnderTilt : autoAccelerateUnderButtons;
}

VehicleInputReading DrivingAssists::Apply(VehicleInputReading reading) {
  const platform::VehicleController* controller = car.Get();
  // On the start line the player's own pedals decide the start (a held gas jumps it).
  if (!controller || controller->Held()) return reading;
  const Vehicle* vehicle = vehicle_.Get();
  if (vehicle && vehicle->ragdoll && !vehicle->ragdoll->IsSeated()) return reading;
  // Any brake above zero leaves the throttle as the player gave it, so the aid does not push
  // against the brakes.
  if (AutoAccelerating() && reading.brake <= 0) reading.throttle = 1;
  if (steeringStrength > 0) reading.steering = SteerTowardsTheLine(reading.steering);
  return reading;
}

float DrivingAssists::SteerTowardsTheLine(float steering) {
  const platform::VehicleController& controller = *car;
  const platform::WaypointContainer* line = path.Get();
  const float speed = controller.CurrentSpeed();
  // A path needs two points to have a direction, and a steering that is not finite goes back
  // untouched rather than into the blend.
  if (!line || line->Points().size() < 2 || speed < minimumSpeed || !std::isfinite(steering)) return steering;
  const platform::Transform& transform = controller.GetTransform();
  const platform::PathCommand command = platform::SteerAlongPath(line->Points(), transform, speed, controller.MaxSteerAngle(),
                                                                 platform::PathDriving{}, target_, &line->Bends());
  // Facing away from the line (turned round, or spun): the player is on their own.
  if (transform.InverseTransformPoint(command.steerPoint).z <= 0) return steering;
  const float firmness = std::clamp(std::fabs(steering) / std::max(firmSteering, 1e-3f), 0.0f, 1.0f);
  // With steeringStrength 0.35, firmSteering 0.5 and the player at 0.25, firmness is 0.5 and share
  // 0.35 * 0.25 = 0.0875. A line steering of -0.6 then gives 0.25 - 0.0875 * 0.85 = 0.176; hands
  // off, share is the full 0.35 and the result -0.21.
  const float share = std::clamp(steeringStrength, 0.0f, 1.0f) * (1 - firmness) * (1 - firmness);
  return steering + share * (command.steering - steering);
}

}  // namespace ragdash
