#include "race/CircuitRace.h"

#include <stdexcept>

#include "platform/core/log/Log.h"
#include "platform/core/scene/SceneObject.h"
#include "race/Globals.h"
#include "race/RaceManager.h"
#include "race/RaceSteps.h"

namespace ragdash {

using platform::Log;

void CircuitRace::StartRace(std::shared_ptr<RaceInfo> info, RaceManager& manager) {
  raceManager = &manager;
  raceInfo = std::move(info);
  lapText = manager.lapText;
  ShowLap();
  EnableOpponents();
  RaceSteps::StartClock(manager, Object());
  RegisterAsCurrentRace();
  RaceSteps::LogNextLevelLocked(GetEngine());
}

void CircuitRace::EnableOpponents() { RaceSteps::EnableOpponents(Info(), *raceManager); }

void CircuitRace::RegisterAsCurrentRace() { Globals::instance->SetCurrentRace(this); }

void CircuitRace::LapComplete() {
  const RaceInfo& info = Info();
  ++currentLap;
  if (info.laps >= currentLap) {
    ShowLap();
    return;
  }
  if (!raceComplete) RaceComplete();
}

void CircuitRace::RaceComplete() {
  RaceSteps::Complete(Info(), *raceManager, careerRaceFinished, raceFinished, GetEngine());
  raceComplete = true;
}

void CircuitRace::ShowLap() {
  if (LapText* label = lapText.Get()) {
    label->SetLapText(currentLap, Info().laps);
  } else {
    Log::Error("CircuitRace has no lap label: the RaceManager's lapText is not set");
  }
}

const RaceInfo& CircuitRace::Info() const {
  if (!raceInfo) throw std::logic_error("the circuit race has not been started");
  return *raceInfo;
}

}  // namespace ragdash
