/*
 * Recentres the steering once both buttons are up.
 */
#include "input/controls/ButtonControlsPanel.h"

#include "input/controls/AngularEase.h"
#include "input/hub/MtInput.h"

namespace ragdash {

bool ButtonControlsPanel::IsHeld(std::size_t index) const {
  if (index >= horizontalAxisButtons.size()) return false;
  const HorizontalAxisButton* button = horizontalAxisButtons[index].Get();
  return button && button->isController;
}

void ButtonControlsPanel::OnFrame() {
  // A held button writes the axis itself, so easing here too would pull against it.
  if (IsHeld(0) || IsHeld(1)) return;
  MtInput& hub = *MtInput::instance;
  const float x = hub.GetAxis("Horizontal");
  // From 1, a 0.02 s frame gives 0.8.
  axisValue = EaseAngleTowards(x, 0, kReturnRate, Time().DeltaTime());
  hub.SetHorizontalAxis(axisValue);
}

}  // namespace ragdash
