#pragma once

#include <vector>

#include "input/controls/HorizontalAxisButton.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash {

// The Buttons control panel: while neither steering button is held it eases the hub's
// "Horizontal" back to 0 at rate 10 per second of game time.
class ButtonControlsPanel : public platform::Behaviour {
 public:
  static constexpr float kReturnRate = 10;

  // The two steering buttons; only entries 0 and 1 are consulted, and a missing or destroyed
  // entry counts as not held.
  std::vector<platform::Ref<HorizontalAxisButton>> horizontalAxisButtons;
  float axisValue = 0;

  static void Describe(platform::TypeBuilder<ButtonControlsPanel>& t) {
    t.Field("horizontalAxisButtons", &ButtonControlsPanel::horizontalAxisButtons);
  }

 protected:
  void OnFrame() override;

 private:
  bool IsHeld(std::size_t index) const;
};

}  // namespace ragdash
