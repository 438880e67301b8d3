#pragma once

#include <string>

#include "data/RaceInfo.h"
#include "platform/core/scene/Behaviour.h"

namespace ragdash {

// The quick-race button: stores its one race as the current race and loads its scene.
class StartQuickRace : public platform::Behaviour {
 public:
  RaceInfo raceInfo;

  void StartRace();
  platform::Task LoadYourAsyncScene(std::string sceneName);

  static void Describe(platform::TypeBuilder<StartQuickRace>& t);
};

}  // namespace ragdash
