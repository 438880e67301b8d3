/*
 * Polls the showroom each frame and sizes the rating bars to the car on display, so switching cars
 * needs no notification. Without a car the ratings are 0 and the bars shrink to no width.
 */
#include "frontend/CarStatBars.h"

#include <algorithm>

#include "frontend/CarShowroomManager.h"
#include "frontend/ShowroomCarStats.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/RectTransform.h"

namespace ragdash {

void CarStatBars::Describe(platform::TypeBuilder<CarStatBars>& t) {
  t.Field("fills", &CarStatBars::fills).Field("fullWidth", &CarStatBars::fullWidth);
}

const ShowroomCarStats* CarStatBars::DisplayedCar() {
  const CarShowroomManager* showroom = CarShowroomManager::instance.Get();
  if (!showroom) return nullptr;
  const int current = showroom->currentCar;
  // The range test must come before the indexing, as `currentCar` can lie outside an empty or
  // shorter list.
  if (current < 0 || current >= static_cast<int>(showroom->carModels.size()) || !showroom->carModels[current])
    return nullptr;
  return showroom->carModels[current]->GetBehaviour<ShowroomCarStats>();
}

void CarStatBars::OnFrame() {
  const ShowroomCarStats* car = DisplayedCar();
  const float ratings[] = {car ? car->acceleration : 0, car ? car->handling : 0, car ? car->brakes : 0,
                           car ? car->stability : 0};
  for (std::size_t i = 0; i < fills.size() && i < std::size(ratings); ++i) {
    platform::RectTransform* rect = fills[i] ? fills[i]->GetRectTransform() : nullptr;
    if (!rect) continue;
    // With the default width of 360 a rating of 0.75 gives 270, and 1.2 is held to 360; the height
    // is kept.
    rect->SetSizeDelta({fullWidth * std::clamp(ratings[i], 0.0f, 1.0f), rect->SizeDelta().y});
  }
}

}  // namespace ragdash
