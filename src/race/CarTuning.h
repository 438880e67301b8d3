#pragma once

#include "platform/core/scene/Behaviour.h"

namespace ragdash::platform {
class RigidBody;
class VehicleController;
}  // namespace ragdash::platform

namespace ragdash {

// On each car body of the player's car: how that car of the showroom drives. The body chosen
// for the race hands these to the car's controller and rigid body.
class CarTuning : public platform::Behaviour {
 public:
  float engineTorque = 1500;  // newton metres at the driven axle
  float maxSpeed = 180;       // km/h
  float tyreGrip = 2.5f;      // tyre friction coefficient
  float mass = 1000;          // kg

  void ApplyTo(platform::VehicleController& controller, platform::RigidBody* body) const;

  static void Describe(platform::TypeBuilder<CarTuning>& t);
};

}  // namespace ragdash
