#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash {

// Tells the cartoon shading where the light comes from: the reverse of this object's forward.
class ToonLightDirection : public platform::Behaviour {
 public:
  static void Describe(platform::TypeBuilder<ToonLightDirection>&) {}

 protected:
  void OnFrame() override;
};

}  // namespace ragdash
