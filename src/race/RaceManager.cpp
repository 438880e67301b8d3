#include "race/RaceManager.h"

#include <stdexcept>

#include "data/DataManager.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "race/CircuitRace.h"
#include "race/LastManStandingRace.h"
#include "race/SprintRace.h"
#include "race/TimeTrialRace.h"

namespace ragdash {

void RaceManager::Describe(platform::TypeBuilder<RaceManager>& t) {
  t.Field("lapText", &RaceManager::lapText)
      .Field("opponents", &RaceManager::opponents)
      .Field("raceFinishedPanel", &RaceManager::raceFinishedPanel);
}

platform::Ref<RaceManager> RaceManager::instance;

void RaceManager::OnCreate() {
  if (!instance) instance = this;
}

void RaceManager::OnFirstFrame() { StartRace(); }

void RaceManager::OnFrame() {
  if (countTime) time += Time().DeltaTime();
}

namespace {

// The race kind for a mode beside the manager; a scene that authors none gets one, which shows
// the result screens the circuit race's callbacks show.
template <typename Race>
Race* KindBeside(platform::SceneObject& object, const CircuitRace* circuit) {
  if (auto* race = object.GetBehaviour<Race>()) return race;
  auto* race = object.AddBehaviour<Race>();
  if (circuit) {
    race->state.careerRaceFinished = circuit->state.careerRaceFinished;
    race->state.raceFinished = circuit->state.raceFinished;
  }
  return race;
}

}  // namespace

void RaceManager::StartRace() {
  currentRaceInfo = std::make_shared<RaceInfo>(DataManager::Of(GetEngine()).CurrentRaceInfo());
  auto* circuit = Object().GetBehaviour<CircuitRace>();
  IRace* race = nullptr;
  switch (currentRaceInfo->raceMode) {
    case RaceMode::Circuit:
      if (!circuit) throw std::runtime_error("no CircuitRace beside the RaceManager to run the circuit race");
      race = circuit;
      break;
    case RaceMode::Sprint: race = KindBeside<SprintRace>(Object(), circuit); break;
    case RaceMode::LastManStanding: race = KindBeside<LastManStandingRace>(Object(), circuit); break;
    case RaceMode::TimeTrial: race = KindBeside<TimeTrialRace>(Object(), circuit); break;
  }
  // A number that names no mode (a hand-edited store) leaves the scene without a race.
  if (!race) return;
  race->StartRace(currentRaceInfo, *this);
}

}  // namespace ragdash
