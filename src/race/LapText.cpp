/*
 * Writes the lap counter through a label that is looked up on this object when first needed and
 * then kept; without a label, a write logs an error and changes nothing.
 */
#include "race/LapText.h"

#include "platform/core/log/Log.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/log/TextFormat.h"

namespace ragdash {

void LapText::OnFirstFrame() { Label(); }

platform::TextLabel* LapText::Label() {
  if (!lapText) lapText = Object().GetBehaviour<platform::TextLabel>();
  return lapText.Get();
}

void LapText::SetLapText(int currentLap, int totalLaps) {
  platform::TextLabel* label = Label();
  if (!label) {
    platform::Log::ErrorFormat("LapText on \"{0}\" has no text label to write", Object().Name());
    return;
  }
  label->SetText(platform::Format("Lap {0}/{1}", currentLap, totalLaps));
}

}  // namespace ragdash
