#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/TextLabel.h"

namespace ragdash {

// The speed label: the player's car's speed in whole km/h, every frame.
class SpeedText : public platform::Behaviour {
 public:
  platform::Ref<platform::VehicleController> carController;
  platform::Ref<platform::TextLabel> speedText;

  static void Describe(platform::TypeBuilder<SpeedText>& t) { t.Field("carController", &SpeedText::carController); }

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace ragdash
