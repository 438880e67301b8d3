/*
 * Press and release only set flags and the button's scale; OnFrame moves the axis while the flag
 * is set. After release, ButtonControlsPanel sees isController cleared and eases the axis back.
 */
#include "input/controls/HorizontalAxisButton.h"

#include "input/controls/AngularEase.h"
#include "input/hub/MtInput.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/tween/Tweens.h"

namespace ragdash {

void HorizontalAxisButton::OnPointerDown(const platform::PointerEvent&) {
  platform::Tweens::Scale(Object(), kPressedScale, kScaleSeconds);
  RegisterInput();
}

void HorizontalAxisButton::OnPointerUp(const platform::PointerEvent&) {
  platform::Tweens::Scale(Object(), 1.0f, kScaleSeconds);
  UnregisterInput();
}

void HorizontalAxisButton::RegisterInput() {
  isController = true;
  holding = true;
}

void HorizontalAxisButton::UnregisterInput() {
  isController = false;
  holding = false;
}

void HorizontalAxisButton::OnFrame() {
  if (!holding) return;
  MtInput& hub = *MtInput::instance;
  const float x = hub.GetAxis("Horizontal");
  // Starts from the hub's current value, so reversing direction has no jump: from 0, 0.02 s frames
  // give 0.1, then 0.19.
  axisValue = EaseAngleTowards(x, positive ? 1.0f : -1.0f, kRampRate, Time().DeltaTime());
  hub.SetHorizontalAxis(axisValue);
}

}  // namespace ragdash
