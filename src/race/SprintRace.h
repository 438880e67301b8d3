#pragma once

#include <memory>

#include "data/RaceInfo.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/Behaviour.h"
#include "race/IRace.h"
#include "race/RaceState.h"

namespace ragdash {

class RaceManager;

// A point-to-point race: from the start through every checkpoint to the finish (the last one),
// ranked by the distance left, completed when the player crosses the finish. The lap label shows
// the player's distance left.
class SprintRace : public platform::Behaviour, public IRace {
 public:
  RaceState state{"the sprint race"};

  void StartRace(std::shared_ptr<RaceInfo> raceInfo, RaceManager& raceManager) override;
  void RegisterAsCurrentRace() override;
  // The player's car passed the last checkpoint: the finish.
  void LapComplete() override;
  void RaceComplete() override;
  bool Finished() const override { return state.raceComplete; }
  int CurrentLap() const override { return state.currentLap; }
  float LapStartTime() const override { return state.lapStartTime; }

  static void Describe(platform::TypeBuilder<SprintRace>& t) { RaceState::DescribeKind(t, &SprintRace::state); }

 private:
  void ShowDistanceLeft();
  platform::Task DistanceLeftLabel();

  int shownMetres_ = -1;
};

}  // namespace ragdash
