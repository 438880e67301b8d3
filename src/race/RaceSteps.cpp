/*
 * Carries out the start and end of a race for its caller, keeping no state of its own: everything
 * is read from and written to the race record, the manager, the globals and the data store.
 * Complete ties the end together, and its order matters because the career position comes from a
 * panel that the callbacks fill.
 */
#include "race/RaceSteps.h"

#include <cstddef>

#include "data/DataManager.h"
#include "platform/core/log/Log.h"
#include "platform/core/scene/SceneObject.h"
#include "race/Globals.h"
#include "race/ICareerResultPanel.h"
#include "race/RaceCountdown.h"
#include "race/RaceManager.h"
#include "race/Vehicle.h"

namespace ragdash {

using platform::Log;

void RaceSteps::EnableOpponents(const RaceInfo& info, RaceManager& manager) {
  Log::InfoFormat("Opponent count: {0}", info.opponentsCount);
  const auto& cars = manager.opponents;
  for (int i = 0; i < info.opponentsCount; ++i) {
    // With 5 opponents asked for and 3 cars in the scene, the three are activated, then one error
    // is logged and the loop ends.
    if (static_cast<std::size_t>(i) >= cars.size()) {
      Log::ErrorFormat("The race asks for {0} opponents but the scene has {1} opponent cars", info.opponentsCount,
                       cars.size());
      return;
    }
    // An empty entry still uses up its place in the count, so no later car stands in for it.
    if (platform::SceneObject* car = cars[static_cast<std::size_t>(i)].Get()) car->SetActive(true);
  }
}

void RaceSteps::LogNextLevelLocked(platform::Engine& engine) {
  Log::InfoFormat("NextLevelLocked {0}", DataManager::Of(engine).NextLevelLocked() ? "True" : "False");
}

void RaceSteps::StartClock(RaceManager& manager, platform::SceneObject& raceObject) {
  if (auto* countdown = raceObject.GetBehaviour<RaceCountdown>()) countdown->Begin(manager);
  else manager.SetCountTime(true);
}

void RaceSteps::HandPlayerCarToComputer() {
  platform::SceneObject* player = Globals::instance ? Globals::instance->playerTransform.Get() : nullptr;
  Vehicle* car = player ? player->GetBehaviour<Vehicle>() : nullptr;
  // A car the computer already drives is left alone, and without a waypoints container the
  // player's car stays as it is.
  if (car && !car->isAI && car->carController && Globals::instance->waypointsContainer) car->EnableAI();
}

namespace {

int CareerPosition(const RaceManager& manager) {
  // A missing panel reads like one that was never shown, so the completion still finishes.
  if (ICareerResultPanel* panel = manager.raceFinishedPanel.Get()) return panel->Position();
  Log::Error("RaceManager has no career result panel; the position reads as 0");
  return 0;
}

}  // namespace

void RaceSteps::Complete(const RaceInfo& info, RaceManager& manager, platform::CallbackList& careerRaceFinished,
                         platform::CallbackList& raceFinished, platform::Engine& engine) {
  if (info.careerRace) {
    careerRaceFinished.Invoke();
    // Read after the callbacks, since before them the panel would not yet hold this race's
    // position.
    const int position = CareerPosition(manager);
    Log::InfoFormat("Position :{0}", position);
    DataManager data = DataManager::Of(engine);
    // Both conditions count: a win with the next level already open unlocks nothing, and second
    // place is still paid for its position but with unlock false.
    const bool unlock = data.NextLevelLocked() && position == 1;
    if (unlock) Log::InfoFormat("New level unlocked, position :{0}", position);
    // The result screen pays it a few seconds later; owed from now, with the unlock.
    data.RecordCareerResult(info.reward.MoneyForPosition(position), unlock);
  } else {
    raceFinished.Invoke();
  }
  manager.SetCountTime(false);
  HandPlayerCarToComputer();
}

}  // namespace ragdash
