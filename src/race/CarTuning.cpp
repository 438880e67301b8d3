/*
 * Exposes a car body's driving figures to reflection under their names and copies them onto a
 * car's controller and rigid body.
 */
#include "race/CarTuning.h"

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/VehicleController.h"

namespace ragdash {

void CarTuning::Describe(platform::TypeBuilder<CarTuning>& t) {
  t.Field("engineTorque", &CarTuning::engineTorque)
      .Field("maxSpeed", &CarTuning::maxSpeed)
      .Field("tyreGrip", &CarTuning::tyreGrip)
      .Field("mass", &CarTuning::mass);
}

void CarTuning::ApplyTo(platform::VehicleController& controller, platform::RigidBody* body) const {
  controller.SetEngineTorque(engineTorque);
  controller.SetMaxSpeed(maxSpeed);
  controller.SetTyreGrip(tyreGrip);
  // With no body, or a mass of zero or less, the car keeps the mass it has.
  if (body && mass > 0) body->SetMass(mass);
}

}  // namespace ragdash
