#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"

namespace ragdash {

// Tells the cartoon shading where the light comes from: the reverse of this object's forward.
class ToonLightDirection : public platform::Behaviour {
 public:
  static void Describe(platform::TypeBuilder<ToonLightDirection>&) {}

 protected:
  void OnFrame() override;
};

}  // namespace ragdash
