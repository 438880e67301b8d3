#pragma once

#include "input/controls/IInputButton.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash {

// A steering button: while held it ramps the hub's "Horizontal" towards +1 (positive) or -1 at
// rate 5 per second of game time.
class HorizontalAxisButton : public platform::Behaviour, public IInputButton {
 public:
  static constexpr float kRampRate = 5;
  static constexpr float kPressedScale = 1.15f;
  static constexpr float kScaleSeconds = 0.25f;

  bool positive = false;
  bool isController = false;
  bool holding = false;
  float axisValue = 0;

  void OnPointerDown(const platform::PointerEvent& event) override;
  void OnPointerUp(const platform::PointerEvent& event) override;
  void RegisterInput() override;
  void UnregisterInput() override;

  static void Describe(platform::TypeBuilder<HorizontalAxisButton>& t) {
    t.Field("positive", &HorizontalAxisButton::positive)
        .Method("RegisterInput", &HorizontalAxisButton::RegisterInput)
        .Method("UnregisterInput", &HorizontalAxisButton::UnregisterInput);
  }

 protected:
  void OnFrame() override;
};

}  // namespace ragdash
