#include "app/HeadlessRun.h"

#include "app/Autopilot.h"
#include "app/GameSetup.h"
#include "data/DataManager.h"
#include "data/RaceInfo.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/input/HeadlessInputDevice.h"
#include "race/RaceManager.h"

namespace ragdash::app {
namespace {

// Twenty minutes of game time: far more than the longest race, its result screen and the menus.
constexpr int kDefaultFrameBudget = 60 * 60 * 20;

// The race a race scene started on its own runs: a quick race like the menu's.
RaceInfo QuickRaceIn(const std::string& scene) {
  return RaceInfo("Quick Race", 2, 5, scene, std::nullopt, RaceMode::Circuit, Reward(250, 0), false);
}

void Summarise(const Autopilot& pilot) {
  const PlayReport& r = pilot.Report();
  platform::Log::InfoFormat("Summary: {0} race \"{1}\" in \"{2}\", {3} laps, {4:.1f} s", r.careerRace ? "career" : "quick",
                            r.race, r.scene, r.laps, r.raceTime);
  std::string standings;
  for (std::size_t i = 0; i < r.standings.size(); ++i)
    standings += platform::Format("{0}{1}. {2}", i ? ", " : "", i + 1, r.standings[i]);
  platform::Log::InfoFormat("Summary: standings {0}", standings);
  platform::Log::InfoFormat("Summary: position {0}, prize {1}$, money {2}$ -> {3}$", r.position, r.prize, r.moneyBefore,
                            r.moneyAfter);
  platform::Log::InfoFormat("Summary: career races open {0} -> {1}{2}; {3} frames", r.unlockedBefore + 1,
                            r.unlockedAfter + 1, r.newRaceAnnounced ? " (announced in the menu)" : "", pilot.FramesRun());
}

}  // namespace

int RunHeadless(platform::Engine& engine, GameSetup& setup, const AppOptions& options) {
  platform::HeadlessInputDevice::Install(engine);
  const std::string scene = setup.StartScene(options);
  const bool fromMenu = scene == "Menu";
  // A race scene reads the current race on its first frame.
  const RaceInfo stored = DataManager::Instance().CurrentRaceInfo();
  if (!fromMenu) DataManager::Instance().SaveCurrentRaceInfo(QuickRaceIn(scene));
  if (!engine.LoadSceneNow(scene)) return 1;

  if (!fromMenu && !RaceManager::instance) {
    // Neither the menu nor a race: run a few frames of it and say so.
    DataManager::Instance().SaveCurrentRaceInfo(stored);
    platform::HeadlessFrameDriver driver(engine);
    int frames = options.frames > 0 ? options.frames : 8;
    driver.RunFrames(frames);
    platform::Log::InfoFormat("headless run: {0} frames of \"{1}\", {2:.2f} s of game time", frames,
                              engine.ActiveSceneName(), engine.Time().Time());
    return 0;
  }

  Autopilot pilot(engine, options.frames > 0 ? options.frames : kDefaultFrameBudget);
  const bool done = fromMenu ? pilot.PlayCareerRace() : pilot.PlayLoadedRace();
  if (!done) {
    platform::Log::ErrorFormat("headless run failed after {0} frames in \"{1}\": {2}", pilot.FramesRun(),
                               engine.ActiveSceneName(), pilot.Error());
    return 1;
  }
  Summarise(pilot);
  return 0;
}

}  // namespace ragdash::app
