#pragma once

#include <memory>

#include "data/RaceInfo.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/time/CallbackList.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "race/IRace.h"
#include "race/LapText.h"

namespace ragdash {

class RaceManager;

// A race of a set number of laps, completed by the player's last lap.
class CircuitRace : public platform::Behaviour, public IRace {
 public:
  platform::Ref<RaceManager> raceManager;
  std::shared_ptr<RaceInfo> raceInfo;
  platform::Ref<LapText> lapText;
  int currentLap = 1;
  bool raceComplete = false;
  platform::CallbackList careerRaceFinished;
  platform::CallbackList raceFinished;
  platform::CallbackList raceFailed;

  void StartRace(std::shared_ptr<RaceInfo> raceInfo, RaceManager& raceManager) override;
  void RegisterAsCurrentRace() override;
  void LapComplete() override;
  // No guard against a second call of its own: LapComplete calls it at most once.
  void RaceComplete() override;
  bool Finished() const override { return raceComplete; }

  static void Describe(platform::TypeBuilder<CircuitRace>& t) {
    t.Field("careerRaceFinished", &CircuitRace::careerRaceFinished)
        .Field("raceFinished", &CircuitRace::raceFinished)
        .Field("raceFailed", &CircuitRace::raceFailed)
        .Method("RegisterAsCurrentRace", &CircuitRace::RegisterAsCurrentRace)
        .Method("LapComplete", &CircuitRace::LapComplete)
        .Method("RaceComplete", &CircuitRace::RaceComplete);
  }

 private:
  void EnableOpponents();
  void ShowLap();
  const RaceInfo& Info() const;
};

}  // namespace ragdash
