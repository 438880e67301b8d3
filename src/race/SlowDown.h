#pragma once

#include "platform/core/scene/Behaviour.h"

namespace ragdash {

// A zone of the track that gives computer-driven cars passing through it a new speed limit and,
// when asked, a new engine torque. Leaving the zone changes nothing back.
class SlowDown : public platform::Behaviour {
 public:
  bool limitSpeed = false;
  int maxSpeed = 40;
  bool changeTorque = false;
  int torque = 5000;

  static void Describe(platform::TypeBuilder<SlowDown>& t);

 protected:
  void OnTriggerBegin(platform::Collider& other) override;
};

}  // namespace ragdash
