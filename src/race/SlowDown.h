#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash {

// A zone of the track that gives computer-driven cars passing through it a new speed limit and,
// when asked, a new engine torque. Leaving the zone changes nothing back.
class SlowDown : public platform::Behaviour {
 public:
  bool limitSpeed = false;
  int maxSpeed = 40;
  bool changeTorque = false;
  int torque = 5000;

  static void Describe(platform::TypeBuilder<SlowDown>& t) {
    t.Field("limitSpeed", &SlowDown::limitSpeed)
        .Field("maxSpeed", &SlowDown::maxSpeed)
        .Field("changeTorque", &SlowDown::changeTorque)
        .Field("torque", &SlowDown::torque);
  }

 protected:
  void OnTriggerBegin(platform::Collider& other) override;
};

}  // namespace ragdash
