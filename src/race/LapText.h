#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/ui/TextLabel.h"

namespace ragdash {

// The lap counter of the race screen.
class LapText : public platform::Behaviour {
 public:
  platform::Ref<platform::TextLabel> lapText;
  // The line under it for an elimination race's cars left; scene-authored, may be absent.
  platform::Ref<platform::TextLabel> carsLeftText;

  void SetLapText(int currentLap, int totalLaps);
  // A point-to-point race: the metres left to the finish instead of the lap.
  void SetDistanceLeft(float metres);
  void SetCarsLeft(int carsLeft);

  static void Describe(platform::TypeBuilder<LapText>& t);

 protected:
  void OnFirstFrame() override;

 private:
  // Binds the label of this object if it is not bound yet, so a write before the first frame works.
  platform::TextLabel* Label();
};

}  // namespace ragdash
