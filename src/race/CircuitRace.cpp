/*
 * Runs a lap race from start to result. StartRace has to come first, as it stores the race data
 * and the manager that the later steps read. Each LapComplete then moves the counter on until it
 * passes the number of laps, and RaceComplete tells the listeners, records a career result and
 * stops the clock.
 */
#include "race/CircuitRace.h"

#include <cstddef>
#include <stdexcept>

#include "data/DataManager.h"
#include "platform/core/log/Log.h"
#include "platform/core/scene/SceneObject.h"
#include "race/Globals.h"
#include "race/RaceManager.h"

namespace ragdash {

using platform::Log;

void CircuitRace::StartRace(std::shared_ptr<RaceInfo> info, RaceManager& manager) {
  raceManager = &manager;
  raceInfo = std::move(info);
  lapText = manager.lapText;
  ShowLap();
  manager.SetCountTime(true);
  EnableOpponents();
  RegisterAsCurrentRace();
  Log::InfoFormat("NextLevelLocked {0}", DataManager::Of(GetEngine()).NextLevelLocked() ? "True" : "False");
}

void CircuitRace::EnableOpponents() {
  const RaceInfo& info = Info();
  Log::InfoFormat("Opponent count: {0}", info.opponentsCount);
  const auto& cars = raceManager->opponents;
  for (int i = 0; i < info.opponentsCount; ++i) {
    // With 5 opponents asked for and 3 cars present, those 3 are switched on, the error is logged
    // once and the race goes on.
    if (static_cast<std::size_t>(i) >= cars.size()) {
      Log::ErrorFormat("The race asks for {0} opponents but the scene has {1} opponent cars", info.opponentsCount,
                       cars.size());
      return;
    }
    if (platform::SceneObject* car = cars[static_cast<std::size_t>(i)].Get()) car->SetActive(true);
  }
}

void CircuitRace::RegisterAsCurrentRace() { Globals::instance->SetCurrentRace(this); }

void CircuitRace::LapComplete() {
  const RaceInfo& info = Info();
  // Counting starts at 1, so in a race of 3 laps the third call makes it 4 and ends the race.
  ++currentLap;
  if (info.laps >= currentLap) {
    ShowLap();
    return;
  }
  if (!raceComplete) RaceComplete();
}

void CircuitRace::RaceComplete() {
  const RaceInfo& info = Info();
  if (info.careerRace) {
    // Invoked before the position is read, so that a listener can show the result panel first.
    careerRaceFinished.Invoke();
    const int position = CareerPosition();
    Log::InfoFormat("Position :{0}", position);
    DataManager data = DataManager::Of(GetEngine());
    const bool unlock = data.NextLevelLocked() && position == 1;
    if (unlock) Log::InfoFormat("New level unlocked, position :{0}", position);
    // The result screen pays it a few seconds later; owed from now, with the unlock.
    data.RecordCareerResult(info.reward.MoneyForPosition(position), unlock);
  } else {
    raceFinished.Invoke();
  }
  raceManager->SetCountTime(false);
  // Set last: listeners invoked above still see the race as not complete.
  raceComplete = true;
}

void CircuitRace::ShowLap() {
  if (LapText* label = lapText.Get()) {
    label->SetLapText(currentLap, Info().laps);
  } else {
    Log::Error("CircuitRace has no lap label: the RaceManager's lapText is not set");
  }
}

int CircuitRace::CareerPosition() const {
  // A missing panel reads like one that was never shown, so the completion still finishes.
  if (ICareerResultPanel* panel = raceManager->raceFinishedPanel.Get()) return panel->Position();
  Log::Error("RaceManager has no career result panel; the position reads as 0");
  return 0;
}

const RaceInfo& CircuitRace::Info() const {
  if (!raceInfo) throw std::logic_error("the circuit race has not been started");
  return *raceInfo;
}

}  // namespace ragdash
