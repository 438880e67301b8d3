/*
 * Runs a sprint race by passing the shared steps to RaceState and RaceSteps and keeping the
 * distance label itself. StartRace sets up the state first, since the later steps read it, then
 * starts a task that refreshes the label until the race is complete.
 */
#include "race/SprintRace.h"

#include <cmath>

#include "data/DataManager.h"
#include "platform/core/time/Task.h"
#include "race/Globals.h"
#include "race/PositionSystem.h"
#include "race/RaceManager.h"
#include "race/RaceSteps.h"

namespace ragdash {

void SprintRace::StartRace(std::shared_ptr<RaceInfo> info, RaceManager& manager) {
  state.Start(std::move(info), manager);
  if (PositionSystem* positions = PositionSystem::instance.Get()) positions->RankByDistanceToFinish();
  ShowDistanceLeft();
  RaceSteps::StartClock(manager, Object());
  RaceSteps::EnableOpponents(state.Info(), manager);
  RegisterAsCurrentRace();
  RaceSteps::LogNextLevelLocked(GetEngine());
  StartTask(DistanceLeftLabel());
}

void SprintRace::RegisterAsCurrentRace() { Globals::instance->SetCurrentRace(this); }

void SprintRace::LapComplete() {
  // A second crossing after the finish must not complete the race again.
  if (!state.raceComplete) RaceComplete();
}

void SprintRace::RaceComplete() {
  state.Complete(GetEngine());
  if (LapText* label = state.lapText.Get()) label->SetDistanceLeft(0);
}

void SprintRace::ShowDistanceLeft() {
  const PositionSystem* positions = PositionSystem::instance.Get();
  LapText* label = state.lapText.Get();
  if (!positions || !label) return;
  const float left = positions->DistanceToFinish(DataManager::Of(GetEngine()).PlayerName());
  // Written only when the whole metres change: the label's text is laid out anew at each write.
  const int metres = left > 0 ? static_cast<int>(std::ceil(left)) : 0;
  // shownMetres_ starts at -1, which no distance gives, so the first distance is written. 12.9 and
  // then 12.3 both round up to 13 and write once.
  if (metres == shownMetres_) return;
  shownMetres_ = metres;
  label->SetDistanceLeft(left);
}

platform::Task SprintRace::DistanceLeftLabel() {
  // As often as the cars report; the label stops at the finish.
  while (!state.raceComplete) {
    co_await platform::WaitSeconds(0.1f);
    // The race can finish during the wait; a write then would replace the 0 that RaceComplete put
    // up.
    if (!state.raceComplete) ShowDistanceLeft();
  }
}

}  // namespace ragdash
