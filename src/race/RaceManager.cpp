#include "race/RaceManager.h"

#include <stdexcept>

#include "data/DataManager.h"
#include "race/CircuitRace.h"

namespace ragdash {

platform::Ref<RaceManager> RaceManager::instance;

void RaceManager::OnCreate() {
  if (!instance) instance = this;
}

void RaceManager::OnFirstFrame() { StartRace(); }

void RaceManager::OnFrame() {
  if (countTime) time += Time().DeltaTime();
}

void RaceManager::StartRace() {
  currentRaceInfo = std::make_shared<RaceInfo>(DataManager::Of(GetEngine()).CurrentRaceInfo());
  // Only lap races are run; the other modes leave the scene without a race.
  if (currentRaceInfo->raceMode != RaceMode::Circuit) return;
  auto* race = Object().GetBehaviour<CircuitRace>();
  if (!race) throw std::runtime_error("no CircuitRace beside the RaceManager to run the circuit race");
  race->StartRace(currentRaceInfo, *this);
}

}  // namespace ragdash
