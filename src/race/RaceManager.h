#pragma once

#include <memory>
#include <vector>

#include "data/RaceInfo.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "race/ICareerResultPanel.h"
#include "race/LapText.h"

namespace ragdash {

// Starts the stored race on the scene's first frame, as the kind of race its mode names (each
// kind beside the manager), and counts the race time.
class RaceManager : public platform::Behaviour {
 public:
  static platform::Ref<RaceManager> instance;

  platform::Ref<LapText> lapText;
  // Authored inactive, in the order the race activates them.
  std::vector<platform::Ref<platform::SceneObject>> opponents;
  platform::Ref<ICareerResultPanel> raceFinishedPanel;
  // Read from the store when the race starts; empty before.
  std::shared_ptr<RaceInfo> currentRaceInfo;

  float RaceTime() const { return time; }
  bool CountTime() const { return countTime; }
  void SetCountTime(bool value) { countTime = value; }

  static void Describe(platform::TypeBuilder<RaceManager>& t);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void StartRace();

  float time = 0;
  bool countTime = false;
};

}  // namespace ragdash
