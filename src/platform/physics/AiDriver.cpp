/*
 * Each physics step turns the car's place on its waypoint path into throttle, brake and steering.
 * The step fills a PathDriving from the tuning fields, lets the traffic plan adjust it, and hands
 * it to SteerAlongPath, whose command reaches the controller unless stuck recovery takes over. The
 * waypoint index target_ is carried from step to step and moved on by both path calls.
 */
#include "platform/physics/AiDriver.h"

#include "platform/core/reflect/FieldCheck.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/VehicleController.h"

namespace ragdash::platform {

void AiDriver::Describe(TypeBuilder<AiDriver>& t) {
  t.Field("waypoints", &AiDriver::waypoints_)
      .Field("maxSpeed", &AiDriver::maxSpeed_, FieldCheck::Above(0.0f, "a driver without speed never moves"))
      .Field("limitSpeed", &AiDriver::limitSpeed_)
      .Field("lookAhead", &AiDriver::lookAhead_)
      .Field("cornerSlowdown", &AiDriver::cornerSlowdown_)
      .Field("skill", &AiDriver::skill_)
      .Field("cornering", &AiDriver::cornering_)
      .Field("roadHalfWidth", &AiDriver::roadHalfWidth_);
}

void AiDriver::SetWaypoints(WaypointContainer* container) {
  waypoints_ = container;
  // An index outside the list makes the next step search the new path for its nearest stretch,
  // favouring one that runs the way the car faces.
  target_ = -1;
}

VehicleController* AiDriver::Controller() const { return controller_.Get(Object()); }

void AiDriver::OnPhysicsStep() {
  VehicleController* car = Controller();
  WaypointContainer* container = waypoints_.Get();
  if (!car) return;
  // Held on the start line: waiting is not being stuck, and the pedals stay off until the start.
  if (car->Held()) {
    car->SetThrottle(0);
    car->SetBrake(1);
    car->SetSteering(0);
    return;
  }
  static const std::vector<Vector3> kNowhere;
  const std::vector<Vector3>& points = container ? container->Points() : kNowhere;
  int n = static_cast<int>(points.size());
  if (n < 2) {  // nowhere to go: stand still
    car->SetThrottle(0);
    car->SetBrake(1);
    car->SetSteering(0);
    return;
  }
  PathDriving driving;
  driving.maxSpeed = maxSpeed_;
  driving.limitSpeed = limitSpeed_;
  driving.lookAhead = lookAhead_;
  driving.cornerSlowdown = cornerSlowdown_;
  const RigidBody* body = car->Body();
  if (cornering_ > 0) {
    driving.cornerGrip = cornering_ * car->TyreGrip() * skill_;
    // The floor of 1 keeps the division below finite for a tiny mass.
    float mass = body ? std::max(body->Mass(), 1.0f) : 1000.0f;
    // With a brake force of 10000, a mass of 1000 and skill 1 this gives 7; skill 0.5 halves it,
    // so braking starts earlier.
    driving.braking = 0.7f * car->BrakeForce() / mass * skill_;
  }
  float speed = car->CurrentSpeed();
  // Where the car stands against the path first, then the cars in its way.
  const float offset = OffsetFromPath(points, GetTransform(), target_);
  // Must come before SteerAlongPath: it writes the side offset, and where needed a speed cap, into
  // driving.
  traffic_.Plan(GetTransform(), body ? body->Velocity() : Vector3{}, view_.Around(Object()), offset, roadHalfWidth_,
                driving);
  PathCommand command =
      SteerAlongPath(points, GetTransform(), speed, car->MaxSteerAngle(), driving, target_, &container->Bends());
  steerPoint_ = command.steerPoint;
  // Over 2.5 seconds of throttle above 0.2 at under 3 km/h starts 1.5 seconds of reversing.
  if (stuck_.Reversing(command.throttle, speed, Time().FixedDeltaTime())) {
    car->SetThrottle(0);
    car->SetBrake(1);
    // Mirrored, because a car rolling backwards turns its nose the other way.
    car->SetSteering(-command.steering);
    return;
  }
  car->SetThrottle(command.throttle);
  car->SetBrake(command.brake);
  car->SetSteering(command.steering);
}

}  // namespace ragdash::platform
