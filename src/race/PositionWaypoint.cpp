#include "race/PositionWaypoint.h"

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/physics/Collider.h"
#include "race/Vehicle.h"

namespace ragdash {

void PositionWaypoint::Describe(platform::TypeBuilder<PositionWaypoint>& t) {
  t.Field("waypointNumber", &PositionWaypoint::waypointNumber);
}

void PositionWaypoint::OnTriggerBegin(platform::Collider& other) {
  if (!other.Object().CompareTag("Vehicle")) return;
  platform::Ref<Vehicle> vehicle(other.Object().Root()->GetBehaviour<Vehicle>());
  // Only the checkpoint the car aims at moves it on: skipped or wrong-order ones count nothing.
  if (vehicle->currentWaypoint == &Object()) vehicle->NextWaypoint();
}

}  // namespace ragdash
