#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/ui/TextLabel.h"

namespace ragdash {

// The lap counter of the race screen.
class LapText : public platform::Behaviour {
 public:
  platform::Ref<platform::TextLabel> lapText;

  void SetLapText(int currentLap, int totalLaps);

  static void Describe(platform::TypeBuilder<LapText>&) {}

 protected:
  void OnFirstFrame() override;

 private:
  // Binds the label of this object if it is not bound yet, so a write before the first frame works.
  platform::TextLabel* Label();
};

}  // namespace ragdash
