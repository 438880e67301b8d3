#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/ui/TextLabel.h"

namespace ragdash {

// One row of a standings list: place and car name, green when it shows the player.
class PositionDisplayBar : public platform::Behaviour {
 public:
  platform::Ref<platform::TextLabel> positionText;
  platform::Ref<platform::TextLabel> nameText;

  static void Describe(platform::TypeBuilder<PositionDisplayBar>& t);

 protected:
  void OnFrame() override;

 private:
  bool reportedMissingLabels_ = false;
};

}  // namespace ragdash
