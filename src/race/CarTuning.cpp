/*
 * Hands a car's tuning to its controller and body; a mass of 0 or less leaves the body's own mass.
 */
#include "race/CarTuning.h"

#include "platform/physics/RigidBody.h"
#include "platform/physics/VehicleController.h"

namespace ragdash {

void CarTuning::ApplyTo(platform::VehicleController& controller, platform::RigidBody* body) const {
  controller.SetEngineTorque(engineTorque);
  controller.SetMaxSpeed(maxSpeed);
  controller.SetTyreGrip(tyreGrip);
  if (body && mass > 0) body->SetMass(mass);
}

}  // namespace ragdash
