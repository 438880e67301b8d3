#pragma once

#include "platform/core/scene/Behaviour.h"

namespace ragdash {

// A checkpoint of the circuit, on its trigger volume. The order that counts is the position
// system's array; the number is authored for reference only.
class PositionWaypoint : public platform::Behaviour {
 public:
  int waypointNumber = 0;

  static void Describe(platform::TypeBuilder<PositionWaypoint>& t);

 protected:
  // A car tagged "Vehicle" passing the checkpoint it aims at moves on to the next.
  void OnTriggerBegin(platform::Collider& other) override;
};

}  // namespace ragdash
