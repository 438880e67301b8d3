/*
 * Runs a race counted in laps. StartRace fills the race state first, because the lap label and the
 * opponents are set up from it; LapComplete then advances that state until the laps run out and
 * the race completes.
 */
#include "race/CircuitRace.h"

#include "platform/core/log/Log.h"
#include "platform/core/scene/SceneObject.h"
#include "race/Globals.h"
#include "race/RaceManager.h"
#include "race/RaceSteps.h"

namespace ragdash {

using platform::Log;

void CircuitRace::StartRace(std::shared_ptr<RaceInfo> info, RaceManager& manager) {
  state.Start(std::move(info), manager);
  ShowLap();
  EnableOpponents();
  RaceSteps::StartClock(manager, Object());
  RegisterAsCurrentRace();
  RaceSteps::LogNextLevelLocked(GetEngine());
}

void CircuitRace::EnableOpponents() { RaceSteps::EnableOpponents(state.Info(), *state.raceManager); }

void CircuitRace::RegisterAsCurrentRace() { Globals::instance->SetCurrentRace(this); }

void CircuitRace::LapComplete() {
  const RaceInfo& info = state.Info();
  state.NextLap();
  // Compared after NextLap: of 3 laps, a currentLap of 3 is still to be driven, and 4 ends the
  // race.
  if (info.laps >= state.currentLap) {
    ShowLap();
    return;
  }
  if (!state.raceComplete) RaceComplete();
}

void CircuitRace::RaceComplete() { state.Complete(GetEngine()); }

void CircuitRace::ShowLap() {
  if (LapText* label = state.lapText.Get()) {
    label->SetLapText(state.currentLap, state.Info().laps);
  } else {
    Log::Error("CircuitRace has no lap label: the RaceManager's lapText is not set");
  }
}

}  // namespace ragdash
