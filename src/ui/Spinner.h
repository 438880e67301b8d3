#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/math/Vector3.h"

namespace ragdash {

// Turns its object about a local axis at rotationSpeed x 10 degrees per second of game time.
class Spinner : public platform::Behaviour {
 public:
  float rotationSpeed = 10;
  platform::Vector3 rotationAxis{0, 1, 0};

  static void Describe(platform::TypeBuilder<Spinner>& t);

 protected:
  void OnFrame() override;
};

}  // namespace ragdash
