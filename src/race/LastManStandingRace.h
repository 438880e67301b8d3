#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/RaceInfo.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/Behaviour.h"
#include "race/IRace.h"
#include "race/RaceState.h"

namespace ragdash {

class RaceManager;

// An elimination race on a circuit: each time the leader completes a lap, the last car in the
// standings is out and leaves the road. It completes when one car is left or the player is out;
// the cars that went out rank below those still in, the last out highest, so the finishing
// position is the order of elimination reversed.
class LastManStandingRace : public platform::Behaviour, public IRace {
 public:
  RaceState state{"the elimination race"};
  // Car names in the order they went out.
  std::vector<std::string> eliminated;

  void StartRace(std::shared_ptr<RaceInfo> raceInfo, RaceManager& raceManager) override;
  void RegisterAsCurrentRace() override;
  void LapComplete() override;
  void RaceComplete() override;
  bool Finished() const override { return state.raceComplete; }
  int CurrentLap() const override { return state.currentLap; }
  float LapStartTime() const override { return state.lapStartTime; }

  // Cars in the race when it started, the player's included; laps it takes to leave one.
  int Starters() const { return starters_; }
  int TotalLaps() const { return starters_ > 1 ? starters_ - 1 : 1; }
  int CarsLeft() const { return carsLeft_; }

  static void Describe(platform::TypeBuilder<LastManStandingRace>& t) {
    RaceState::DescribeKind(t, &LastManStandingRace::state);
  }

 protected:
  void OnFrame() override;

 private:
  // Knocks out the last of the cars still in; `runningAfter` of them are left.
  void EliminateLast(int runningAfter);
  void ShowLap();

  int starters_ = 0;
  int carsLeft_ = 0;
};

}  // namespace ragdash
