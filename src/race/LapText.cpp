/*
 * Writes the race screen's lap, distance and cars-left texts; the first two share one label, so
 * whichever is written later replaces the other.
 */
#include "race/LapText.h"

#include <cmath>

#include "platform/core/log/Log.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/log/TextFormat.h"

namespace ragdash {

void LapText::Describe(platform::TypeBuilder<LapText>& t) { t.Field("carsLeftText", &LapText::carsLeftText); }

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

namespace ragdash {

void LapText::SetDistanceLeft(float metres) {
  platform::TextLabel* label = Label();
  if (!label) {
    platform::Log::ErrorFormat("LapText on \"{0}\" has no text label to write", Object().Name());
    return;
  }
  // Whole metres, rounded up, so that the label reads 0 only at the line.
  const int whole = metres > 0 ? static_cast<int>(std::ceil(metres)) : 0;
  // 12.3 m shows as 13 and 0.2 m as 1; zero, a negative distance and NaN show 0.
  label->SetText(platform::Format("{0} m to go", whole));
}

void LapText::SetCarsLeft(int carsLeft) {
  // Without this label the count is dropped with no error, unlike the lap label, because a scene
  // may leave it out. One car takes the singular, zero the plural.
  if (platform::TextLabel* label = carsLeftText.Get())
    label->SetText(platform::Format(carsLeft == 1 ? "{0} car left" : "{0} cars left", carsLeft));
}

}  // namespace ragdash
