#include "app/HubDriver.h"

#include <algorithm>
#include <cmath>

#include "input/hub/MtInput.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/scene/Transform.h"
#include "platform/input/InputState.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WaypointContainer.h"
#include "race/RaceCountdown.h"
#include "race/RaceManager.h"

namespace ragdash::app {
namespace {

constexpr float kTurnSeconds = 3;  // off the road before trying again

platform::Vector3 FlatForward(const platform::Transform& transform) {
  platform::Vector3 f = transform.Forward();
  return platform::Vector3{f.x, 0, f.z}.Normalized();
}

}  // namespace

void HubDriver::Release() {
  released_ = true;
  Feed(0, 0);
}

void HubDriver::Feed(float vertical, float horizontal) {
  MtInput* hub = MtInput::Singleton();
  if (!hub) return;
  if (!hub->Enabled()) {
    // The hub passes every query through to the device's own axes.
    if (device) {
      device->SetAxisOverride("Vertical", vertical);
      device->SetAxisOverride("Horizontal", horizontal);
    }
    return;
  }
  hub->SetVerticalAxis(vertical);
  if (hub->inputType == InputType::Accelerometer) {
    // Tilting the phone: the hub reads the tilt's x times its sensitivity.
    if (device && hub->accelerometerSensitivity != 0) {
      platform::Vector3 tilt = device->Acceleration();
      tilt.x = horizontal / hub->accelerometerSensitivity;
      device->SetAcceleration(tilt);
    }
  } else {
    hub->SetHorizontalAxis(horizontal);
  }
}

void HubDriver::OnPhysicsStep() {
  platform::VehicleController* controller = car.Get();
  platform::WaypointContainer* waypoints = path.Get();
  if (released_ || !controller || !waypoints) return;
  // On the start line: the gas just before "GO!" for a good start, never a jump start; and a
  // held car is not stuck.
  if (controller->Held()) {
    const RaceCountdown* countdown =
        RaceManager::instance ? RaceManager::instance->Object().GetBehaviour<RaceCountdown>() : nullptr;
    Feed(countdown && countdown->Counting() && countdown->SecondsToGo() < 0.3f ? 1 : 0, 0);
    return;
  }
  const platform::Transform& transform = controller->GetTransform();
  const float speed = controller->CurrentSpeed();

  if (crash && turning_) {
    // Off the road at full lock, flat out, until the barrier stops the car; a glancing blow
    // that leaves the driver seated sends it back to the road for another go, the other way.
    turnSeconds_ += Time().FixedDeltaTime();
    const float turned = std::acos(std::clamp(platform::Vector3::Dot(FlatForward(transform), turnedFrom_), -1.0f, 1.0f)) *
                         57.2957795f;
    if (turned >= crashTurnDegrees) straightened_ = true;
    if (turnSeconds_ > kTurnSeconds) {
      turning_ = false;
      straightened_ = false;
      target_ = -1;
      turnRight_ = !turnRight_;
      ++attempts_;
    }
    Feed(1, straightened_ ? 0 : (turnRight_ ? 1.0f : -1.0f));
    return;
  }

  if (cornering > 0) {
    // Like the opponents: the bends and the braking for them as this car's tyres and brakes allow.
    const auto* body = controller->Body();
    driving.cornerGrip = cornering * controller->TyreGrip();
    driving.braking = 0.7f * controller->BrakeForce() / (body ? std::max(body->Mass(), 1.0f) : 1000.0f);
  }
  const std::vector<platform::Vector3>& points = waypoints->Points();
  platform::PathCommand command;
  if (roadHalfWidth > 0 && !crash) {
    const auto* body = controller->Body();
    platform::PathDriving around = driving;
    const float offset = platform::OffsetFromPath(points, transform, target_);
    traffic_.Plan(transform, body ? body->Velocity() : platform::Vector3{}, view_.Around(controller->Object()), offset,
                  roadHalfWidth, around);
    command = SteerAlongPath(points, transform, speed, controller->MaxSteerAngle(), around, target_, &waypoints->Bends());
  } else {
    command = SteerAlongPath(points, transform, speed, controller->MaxSteerAngle(), driving, target_, &waypoints->Bends());
  }
  if (crash && speed >= crashSpeed && command.bend < 10) {
    turning_ = true;
    turnSeconds_ = 0;
    turnedAtSpeed_ = speed;
    turnedFrom_ = FlatForward(transform);
    Feed(1, turnRight_ ? 1.0f : -1.0f);
    return;
  }
  if (crash) command = {1, 0, command.steering, command.steerPoint, command.bend};  // flat out to the crash speed
  if (stuck_.Reversing(command.throttle, speed, Time().FixedDeltaTime())) {
    // The brake pedal drives backwards once the car has stopped.
    Feed(-1, -command.steering);
    return;
  }
  Feed(command.throttle - command.brake, command.steering);
}

}  // namespace ragdash::app
