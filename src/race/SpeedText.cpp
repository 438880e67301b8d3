/*
 * Finds the label on its own object once, then rewrites it each frame from the car controller's
 * speed, with the unit in the format string.
 */
#include "race/SpeedText.h"

#include "platform/core/scene/SceneObject.h"
#include "platform/core/log/TextFormat.h"

namespace ragdash {

void SpeedText::OnFirstFrame() { speedText = Object().GetBehaviour<platform::TextLabel>(); }

void SpeedText::OnFrame() {
  // Truncated toward zero: 87.9 shows 87, -3.7 shows -3.
  int speed = static_cast<int>(carController->CurrentSpeed());
  speedText->SetText(platform::Format("{0} KM/H", speed));
}

}  // namespace ragdash
