#include "race/SpeedText.h"

#include <cmath>

#include "platform/core/scene/SceneObject.h"
#include "platform/core/log/TextFormat.h"

namespace ragdash {

void SpeedText::OnFirstFrame() { speedText = Object().GetBehaviour<platform::TextLabel>(); }

void SpeedText::OnFrame() {
  // Truncated toward zero, and backwards as fast as forwards: 87.9 shows 87, -3.7 shows 3.
  int speed = static_cast<int>(std::fabs(carController->CurrentSpeed()));
  speedText->SetText(platform::Format("{0} KM/H", speed));
}

}  // namespace ragdash
