#pragma once

#include <optional>
#include <string>

#include "data/RaceInfo.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/ui/TextLabel.h"

namespace ragdash {

// One button of the career ladder, on an object with a clickable control and an image.
class CareerRaceButton : public platform::Behaviour {
 public:
  bool locked = false;
  platform::Ref<platform::SceneObject> lockedIcon;
  platform::Ref<platform::TextLabel> raceNameText;
  // The race's mode ("Circuit", "Sprint", "Last Man Standing"); may be left out.
  platform::Ref<platform::TextLabel> raceModeText;

  // Shows race `raceIndex` as open (clickable, the frontier one pulsing) or locked (grey).
  void SetupButton(const RaceInfo& raceInfo, int raceIndex);
  // What the ladder calls a race mode.
  static std::string ModeLabel(RaceMode mode);
  void SetLockedState(bool state);
  void StartRace(const RaceInfo& raceInfo, int raceIndex);
  platform::Task LoadYourAsyncScene(std::string sceneName);

  static void Describe(platform::TypeBuilder<CareerRaceButton>& t);

 private:
  void Clicked();

  // The race a click starts, as of the last set-up; empty while the race is locked.
  std::optional<RaceInfo> clickRace_;
  int clickIndex_ = 0;
  bool listening_ = false;
};

}  // namespace ragdash
