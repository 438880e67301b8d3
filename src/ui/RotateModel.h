#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash {

// Turns its object about its local up axis at `speed` degrees per second of game time.
class RotateModel : public platform::Behaviour {
 public:
  float speed = 40;

  static void Describe(platform::TypeBuilder<RotateModel>& t) { t.Field("speed", &RotateModel::speed); }

 protected:
  void OnFrame() override;
};

}  // namespace ragdash
