#pragma once

#include <memory>

#include "data/RaceInfo.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/time/CallbackList.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "race/IRace.h"
#include "race/RaceState.h"

namespace ragdash {

class RaceManager;

// A race of a set number of laps, completed by the player's last lap.
class CircuitRace : public platform::Behaviour, public IRace {
 public:
  RaceState state{"the circuit race"};
  platform::CallbackList raceFailed;

  void StartRace(std::shared_ptr<RaceInfo> raceInfo, RaceManager& raceManager) override;
  void RegisterAsCurrentRace() override;
  void LapComplete() override;
  // No guard against a second call of its own: LapComplete calls it at most once.
  void RaceComplete() override;
  bool Finished() const override { return state.raceComplete; }
  int CurrentLap() const override { return state.currentLap; }
  float LapStartTime() const override { return state.lapStartTime; }

  static void Describe(platform::TypeBuilder<CircuitRace>& t) {
    RaceState::DescribeKind(t, &CircuitRace::state);
    t.Field("raceFailed", &CircuitRace::raceFailed);
  }

 private:
  void EnableOpponents();
  void ShowLap();
};

}  // namespace ragdash
