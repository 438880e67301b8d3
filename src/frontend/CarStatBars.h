#pragma once

#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash {

class ShowroomCarStats;

// On the car showroom screen: the displayed car's ratings as bars. Each fill is an interface
// element anchored at the left of its track whose width follows the rating (0 to 1 of
// `fullWidth`): acceleration, handling, brakes, stability, in that order.
class CarStatBars : public platform::Behaviour {
 public:
  std::vector<platform::Ref<platform::SceneObject>> fills;
  float fullWidth = 360;

  // The ratings of the car on display; null when none is.
  static const ShowroomCarStats* DisplayedCar();

  static void Describe(platform::TypeBuilder<CarStatBars>& t);

 protected:
  void OnFrame() override;
};

}  // namespace ragdash
