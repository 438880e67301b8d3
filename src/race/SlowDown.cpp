/*
 * Hands this zone's speed limit, and optionally its engine torque, to each computer-driven car
 * that enters its trigger.
 */
#include "race/SlowDown.h"

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/physics/AiDriver.h"
#include "platform/physics/Collider.h"
#include "platform/physics/VehicleController.h"

namespace ragdash {

void SlowDown::Describe(platform::TypeBuilder<SlowDown>& t) {
  t.Field("limitSpeed", &SlowDown::limitSpeed)
      .Field("maxSpeed", &SlowDown::maxSpeed)
      .Field("changeTorque", &SlowDown::changeTorque)
      .Field("torque", &SlowDown::torque);
}

void SlowDown::OnTriggerBegin(platform::Collider& other) {
  if (!other.Object().CompareTag("AIVehicle")) return;
  // Looked up from the root, since the collider that entered may sit on a child of the car.
  platform::Ref<platform::AiDriver> ai(other.Object().Root()->GetBehaviour<platform::AiDriver>());
  // Passed on even when false, so this zone's setting replaces an earlier zone's.
  ai->SetLimitSpeed(limitSpeed);
  ai->SetMaxSpeed(static_cast<float>(maxSpeed));
  if (changeTorque) platform::Ref<platform::VehicleController>(ai->Controller())->SetEngineTorque(static_cast<float>(torque));
}

}  // namespace ragdash
