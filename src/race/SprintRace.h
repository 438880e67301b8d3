#pragma once

#include <memory>

#include "data/RaceInfo.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/time/CallbackList.h"
#include "race/IRace.h"
#include "race/LapText.h"

namespace ragdash {

class RaceManager;

// A point-to-point race: from the start through every checkpoint to the finish (the last one),
// ranked by the distance left, completed when the player crosses the finish. The lap label shows
// the player's distance left.
class SprintRace : public platform::Behaviour, public IRace {
 public:
  platform::Ref<RaceManager> raceManager;
  std::shared_ptr<RaceInfo> raceInfo;
  platform::Ref<LapText> lapText;
  bool raceComplete = false;
  platform::CallbackList careerRaceFinished;
  platform::CallbackList raceFinished;

  void StartRace(std::shared_ptr<RaceInfo> raceInfo, RaceManager& raceManager) override;
  void RegisterAsCurrentRace() override;
  // The player's car passed the last checkpoint: the finish.
  void LapComplete() override;
  void RaceComplete() override;
  bool Finished() const override { return raceComplete; }

  static void Describe(platform::TypeBuilder<SprintRace>& t) {
    t.Field("careerRaceFinished", &SprintRace::careerRaceFinished)
        .Field("raceFinished", &SprintRace::raceFinished)
        .Method("RegisterAsCurrentRace", &SprintRace::RegisterAsCurrentRace)
        .Method("LapComplete", &SprintRace::LapComplete)
        .Method("RaceComplete", &SprintRace::RaceComplete);
  }

 private:
  void ShowDistanceLeft();
  platform::Task DistanceLeftLabel();
  const RaceInfo& Info() const;

  int shownMetres_ = -1;
};

}  // namespace ragdash
