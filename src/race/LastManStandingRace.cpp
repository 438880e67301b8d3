#include "race/LastManStandingRace.h"

#include <algorithm>

#include "data/DataManager.h"
#include "platform/core/log/Log.h"
#include "platform/core/scene/SceneObject.h"
#include "race/Globals.h"
#include "race/PositionSystem.h"
#include "race/RaceManager.h"
#include "race/RaceSteps.h"
#include "race/Vehicle.h"

namespace ragdash {

using platform::Log;

void LastManStandingRace::StartRace(std::shared_ptr<RaceInfo> info, RaceManager& manager) {
  state.Start(std::move(info), manager);
  starters_ = 1 + std::clamp(state.Info().opponentsCount, 0, static_cast<int>(manager.opponents.size()));
  carsLeft_ = starters_;
  ShowLap();
  RaceSteps::StartClock(manager, Object());
  RaceSteps::EnableOpponents(state.Info(), manager);
  RegisterAsCurrentRace();
  RaceSteps::LogNextLevelLocked(GetEngine());
}

void LastManStandingRace::RegisterAsCurrentRace() { Globals::instance->SetCurrentRace(this); }

void LastManStandingRace::LapComplete() {
  if (state.raceComplete) return;
  state.NextLap();
  // Alone on the road there is nobody to knock out: one lap is the race.
  if (starters_ <= 1) {
    RaceComplete();
    return;
  }
  ShowLap();
}

void LastManStandingRace::RaceComplete() { state.Complete(GetEngine()); }

void LastManStandingRace::OnFrame() {
  PositionSystem* positions = PositionSystem::instance.Get();
  if (state.raceComplete || !state.raceInfo || !positions || positions->PositionWaypoints().empty()) return;
  // The leader's laps from the reported checkpoints, so that every car's lap counts, not only
  // the player's.
  float leaderPassed = 0;
  int running = 0;
  for (const auto& [name, progress] : positions->Participants()) {
    if (positions->Retired(name)) continue;
    ++running;
    leaderPassed = std::max(leaderPassed, progress[1]);
  }
  const int leaderLaps = static_cast<int>(leaderPassed) / static_cast<int>(positions->PositionWaypoints().size());
  // Counted from the cars in the standings, so that a car that never joined them cannot keep
  // the race from ending.
  while (!state.raceComplete && static_cast<int>(eliminated.size()) < leaderLaps && running > 1) EliminateLast(--running);
}

void LastManStandingRace::EliminateLast(int runningAfter) {
  PositionSystem& positions = *PositionSystem::instance;
  std::string last;
  for (const Standing& standing : positions.Results())
    if (!positions.Retired(standing.first)) last = standing.first;
  positions.Retire(last);
  eliminated.push_back(last);
  carsLeft_ = runningAfter;
  Log::InfoFormat("Out at the end of lap {0}: {1}; {2} left", eliminated.size(), last, runningAfter);
  ShowLap();
  const std::string player = DataManager::Of(GetEngine()).PlayerName();
  // An opponent that is out leaves the road at once, so that nobody runs into it.
  if (last != player)
    for (Vehicle* car : Vehicle::AllEnabled(GetEngine()))
      if (car->name == last) {
        car->Object().SetActive(false);
        break;
      }
  if (last == player || runningAfter <= 1) RaceComplete();
}

void LastManStandingRace::ShowLap() {
  LapText* label = state.lapText.Get();
  if (!label) {
    Log::Error("LastManStandingRace has no lap label: the RaceManager's lapText is not set");
    return;
  }
  label->SetLapText(std::min(state.currentLap, TotalLaps()), TotalLaps());
  label->SetCarsLeft(CarsLeft());
}

}  // namespace ragdash
