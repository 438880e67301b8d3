/*
 * Keeps the record, lap count and outcome of one race. Start must come first: Info, and through it
 * Complete, throws until a record is set.
 */
#include "race/RaceState.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "race/RaceManager.h"
#include "race/RaceSteps.h"

namespace ragdash {

void RaceState::Start(std::shared_ptr<RaceInfo> info, RaceManager& manager) {
  raceManager = &manager;
  raceInfo = std::move(info);
  lapText = manager.lapText;
}

void RaceState::NextLap() {
  ++currentLap;
  lapStartTime = raceManager ? raceManager->RaceTime() : 0;
}

const RaceInfo& RaceState::Info() const {
  if (!raceInfo) throw std::logic_error(std::string(kind_) + " has not been started");
  return *raceInfo;
}

void RaceState::Complete(platform::Engine& engine) {
  RaceSteps::Complete(Info(), *raceManager, careerRaceFinished, raceFinished, engine);
  // Set after the steps return, so the finish callbacks still see an undecided race.
  raceComplete = true;
}

}  // namespace ragdash
