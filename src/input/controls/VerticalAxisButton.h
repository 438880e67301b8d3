#pragma once

#include "input/controls/IInputButton.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash {

// A pedal button: the hub's "Vertical" is +1 (positive: accelerate) or -1 (brake) while it is
// held and 0 once it is released.
class VerticalAxisButton : public platform::Behaviour, public IInputButton {
 public:
  static constexpr float kPressedScale = 1.15f;
  static constexpr float kScaleSeconds = 0.25f;

  bool positive = false;

  void OnPointerDown(const platform::PointerEvent& event) override;
  void OnPointerUp(const platform::PointerEvent& event) override;
  void RegisterInput() override;
  void UnregisterInput() override;

  static void Describe(platform::TypeBuilder<VerticalAxisButton>& t) {
    t.Field("positive", &VerticalAxisButton::positive)
        .Method("RegisterInput", &VerticalAxisButton::RegisterInput)
        .Method("UnregisterInput", &VerticalAxisButton::UnregisterInput);
  }
};

}  // namespace ragdash
