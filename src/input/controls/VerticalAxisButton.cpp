/*
 * Translates press and release into writes of the hub's vertical axis, with a scale tween as
 * feedback. The hub keeps the last value written, so the release has to write 0 explicitly.
 */
#include "input/controls/VerticalAxisButton.h"

#include "input/hub/MtInput.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/tween/Tweens.h"

namespace ragdash {

void VerticalAxisButton::OnPointerDown(const platform::PointerEvent&) {
  platform::Tweens::Scale(Object(), kPressedScale, kScaleSeconds);
  RegisterInput();
}

void VerticalAxisButton::OnPointerUp(const platform::PointerEvent&) {
  platform::Tweens::Scale(Object(), 1.0f, kScaleSeconds);
  UnregisterInput();
}

void VerticalAxisButton::RegisterInput() { MtInput::instance->SetVerticalAxis(positive ? 1.0f : -1.0f); }

void VerticalAxisButton::UnregisterInput() { MtInput::instance->SetVerticalAxis(0); }

}  // namespace ragdash
