/*
 * Plays the game without a window: loads a start scene, lets an Autopilot play it one or more
 * times, and prints the results as text. RunHeadless drives it: it picks the scene, stores a quick
 * race when the scene is not the menu, loads it, and gives a new pilot a frame budget for each
 * round. The last round's report goes to one of the summary printers, and the cost of each round
 * goes to PrintRepeats when there are several. The exit code is 0 only if the plays finished and
 * the preferences store also flushed its changes to disk.
 */
#include "app/HeadlessRun.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/GameSetup.h"
#include "data/DataManager.h"
#include "data/RaceInfo.h"
#include "platform/core/time/Engine.h"
#include "platform/core/time/FrameDriver.h"
#include "platform/core/time/FrameProfile.h"
#include "platform/core/log/Log.h"
#include "platform/storage/SqlitePreferencesStore.h"
#include "platform/system/ProcessMemory.h"
#include "race/CrashSlowMotion.h"
#include "race/RaceManager.h"

namespace ragdash::app {
namespace {

using platform::Format;

// Twenty minutes of game time: far more than the longest race, its result screen and the menus.
constexpr double kDefaultSeconds = 60 * 20;

// Matches the exact text ToString gives, so case matters and an unknown or empty name yields
// nullopt. A mode left out of this list cannot be chosen by name.
std::optional<RaceMode> ParseRaceMode(const std::string& name) {
  for (RaceMode mode : {RaceMode::LastManStanding, RaceMode::Circuit, RaceMode::Sprint, RaceMode::TimeTrial})
    if (ToString(mode) == name) return mode;
  return std::nullopt;
}


// Drops the fraction instead of rounding: 125.9 becomes 125 whole seconds and prints as 2:05.
std::string Clock(float seconds) {
  const int whole = static_cast<int>(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
  return text;
}

// Names the play for error messages. Default leaves the switch and takes the text after it, which
// matches RunHeadless playing career race 0 for that mode.
std::string What(const AppOptions& options) {
  switch (options.autoplay.mode) {
    case AutoplayMode::Career: return Format("career:{0}", options.autoplay.race);
    case AutoplayMode::Quick: return "quick";
    case AutoplayMode::Shop: return "shop";
    case AutoplayMode::Crash: return Format("crash:{0}", options.autoplay.race);
    case AutoplayMode::Trial: return "trial:" + options.autoplay.track;
    case AutoplayMode::Default: break;
  }
  return "the first career race";
}

// A run whose changes did not reach the saved file has failed, as one whose bound ran out has.
bool ChangesSaved(GameSetup& setup) {
  // No store means the saved game was never prepared, so there is nothing to lose and the run
  // passes. Otherwise the store must be persistent and its flush must succeed; a store that is not
  // persistent fails without a flush being tried.
  const auto& store = setup.Store();
  if (!store) return true;
  if (store->IsPersistent() && store->Flush()) return true;
  platform::Log::ErrorFormat("headless run failed: the game's changes could not be saved to {0} (see the lines above)",
                             store->FilePath().string());
  return false;
}

// Turns the time into whole hundredths once and splits that integer, so the parts cannot disagree
// through separate rounding. 83.456 s gives 8345, which is 1 minute, 83 % 60 = 23 seconds and 45
// hundredths: 1:23.45. Negative times print as 0:00.00.
std::string LapClock(float seconds) {
  const int hundredths = static_cast<int>(std::floor(std::max(0.0f, seconds) * 100));
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d.%02d", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
  return text;
}

// Signed difference from the best, negative when faster: 61.5 against 62.0 gives " (-0.50)". A
// best of zero or less means there is nothing to compare with, and the text stays empty.
std::string Delta(float seconds, float best) {
  if (best <= 0) return "";
  char text[32];
  std::snprintf(text, sizeof text, " (%+.2f)", static_cast<double>(seconds - best));
  return text;
}

// Each lap and its sectors against the ghost the trial began with, and what came of the ghost.
void PrintTrial(std::FILE* out, const PlayReport& r) {
  // A ghostBefore of zero or less stands for no ghost, the same convention Delta uses for its best
  // time.
  std::string before = r.ghostBefore > 0 ? Format("{0} in {1}", LapClock(r.ghostBefore), r.ghostFile) : "none";
  if (!r.ghostMovedAside.empty()) before += Format(" (a broken ghost moved aside to {0})", r.ghostMovedAside);
  std::fprintf(out, "Ghost:     %s\n", before.c_str());
  for (std::size_t i = 0; i < r.trialLaps.size(); ++i) {
    const PlayReport::TrialLap& lap = r.trialLaps[i];
    std::string sectors;
    float from = 0;
    for (std::size_t k = 0; k < lap.sectors.size(); ++k) {
      // The stored sector values are running times since the start of the lap, so each sector is
      // its value less the one before. Values of 20.0, 45.5 and 70.0 print as sectors of 20.0,
      // 25.5 and 24.5 seconds.
      const float sector = lap.sectors[k] - from;
      // Against the ghost's own sector, when it has as many.
      const bool matched = r.ghostSectors.size() == lap.sectors.size();
      // The ghost's sectors are running times too and get the same subtraction. The -1 makes Delta
      // print nothing when the counts differ, and it also keeps the index within ghostSectors.
      const float ghost = matched ? r.ghostSectors[k] - (k ? r.ghostSectors[k - 1] : 0) : -1;
      sectors += Format("{0}S{1} {2}{3}", k ? ", " : "", k + 1, LapClock(sector), Delta(sector, ghost));
      from = lap.sectors[k];
    }
    std::fprintf(out, "Lap %zu:     %s%s; %s\n", i + 1, LapClock(lap.time).c_str(), Delta(lap.time, r.ghostBefore).c_str(),
                 sectors.c_str());
  }
  // The order of the tests matters: a beaten ghost comes first, then one that stood. Only with no
  // ghost at the start does bestAfter decide whether a lap was completed.
  const char* outcome = r.ghostBeaten ? "beaten, the new best kept as the ghost"
                        : r.ghostBefore > 0 ? "not beaten, the ghost kept"
                        : r.bestAfter > 0   ? "none to beat, the best lap kept as the ghost"
                                            : "none to beat, no lap completed";
  std::fprintf(out, "Trial:     best %s; ghost %s\n", r.bestAfter > 0 ? LapClock(r.bestAfter).c_str() : "none", outcome);
}

}  // namespace

int HeadlessFrameBudget(const AppOptions& options, double frameDelta) {
  // INT_MAX stands for "no limit given" until the last test, so the smaller of the two limits wins
  // without separate cases.
  int budget = options.frames > 0 ? options.frames : INT_MAX;
  // Rounds up, and to one frame at least: 0.02 s at 60 frames a second is 1.2 frames and allows 2.
  // The minimum is taken in double, so a huge time limit is cut to the int range before it is
  // converted back.
  if (options.maxSeconds > 0)
    budget = std::min<double>(budget, std::max(1.0, std::ceil(options.maxSeconds / frameDelta)));
  // With neither limit set, 1200 seconds at 60 frames a second comes to about 72000 frames.
  if (budget == INT_MAX) budget = static_cast<int>(kDefaultSeconds / frameDelta);
  return budget;
}

void PrintSummary(std::FILE* out, const PlayReport& r, int frames, double frameDelta) {
  std::string title = r.careerRace ? Format("career race {0} \"{1}\"", r.ladderIndex, r.race) : Format("quick race \"{0}\"", r.race);
  std::fprintf(out, "== Ragdash autoplay: %s%s on %s ==\n", r.crashRun ? "crash-out in " : "", title.c_str(), r.scene.c_str());
  std::fprintf(out, "Mode:      %s\n", r.mode.c_str());
  // The report carries the mode as text. This label, the "Out" line and the trial section all
  // depend on these exact names, so renaming a mode would drop them without an error.
  const char* lapsAre = r.mode == "Sprint" ? " (from the start to the finish)" : r.mode == "LastManStanding" ? " at most" : "";
  std::fprintf(out, "Laps:      %d to drive%s; %s\n", r.laps, lapsAre, r.lapLabel.empty() ? "no lap label" : r.lapLabel.c_str());
  std::fprintf(out, "Time:      %s (%.1f s)%s\n", Clock(r.raceTime).c_str(), r.raceTime, r.crashRun ? " at the crash-out" : "");
  std::string standings;
  for (std::size_t i = 0; i < r.standings.size(); ++i) standings += Format("{0}{1}. {2}", i ? ", " : "", i + 1, r.standings[i]);
  std::fprintf(out, "Standings: %s\n", standings.empty() ? "none" : standings.c_str());
  std::fprintf(out, "Position:  %d of %zu\n", r.position, r.standings.size());
  if (r.mode == "LastManStanding") {
    std::string gone;
    for (std::size_t i = 0; i < r.eliminated.size(); ++i) gone += Format("{0}{1}. {2}", i ? ", " : "", i + 1, r.eliminated[i]);
    std::fprintf(out, "Out:       %s\n", gone.empty() ? "nobody" : gone.c_str());
  }
  if (r.mode == "TimeTrial") PrintTrial(out, r);
  RaceWatch::Print(out, r.cars, r.positionChanges, r.standings);
  if (r.crashRun) {
    std::fprintf(out, "Crash:     off the road at %.0f km/h (turn %d); thrown out at %.1f s, on the ground at %.1f s\n",
                 r.crashSpeed, r.crashAttempts, r.thrownOutAt, r.groundContactAt);
    std::fprintf(out, "Race over: panel up %.1f s (real) after the ground contact; interstitial: %s\n", r.raceOverAfter,
                 r.interstitial.c_str());
  }
  std::fprintf(out, "Prize:     %d$%s\n", r.prize, r.careerRace || r.crashRun ? "" : " (a quick race pays nothing)");
  std::fprintf(out, "Balance:   %d$ -> %d$\n", r.moneyBefore, r.moneyAfter);
  // The unlocked values count from zero, so one is added for display: a stored 0 prints as 1 race
  // open. The casts make the arguments fit %lld.
  std::fprintf(out, "Career:    races open %lld -> %lld%s\n", static_cast<long long>(r.unlockedBefore) + 1, static_cast<long long>(r.unlockedAfter) + 1,
               r.newRaceAnnounced ? " (the new one announced in the menu)" : "");
  std::fprintf(out, "Run:       %d frames, %.1f s of game clock\n", frames, frames * frameDelta);
  // Pushes the summary out now, since output to a pipe or file is buffered and could otherwise
  // appear late among other output.
  std::fflush(out);
}

void PrintShopSummary(std::FILE* out, const PlayReport& r, int frames, double frameDelta) {
  std::string bought;
  for (const std::string& key : r.bought) bought += (bought.empty() ? "" : ", ") + key;
  std::fprintf(out, "== Ragdash autoplay: the showrooms ==\n");
  std::fprintf(out, "Bought:    %s\n", bought.empty() ? "nothing" : bought.c_str());
  std::fprintf(out, "Balance:   %d$ -> %d$\n", r.moneyBefore, r.moneyAfter);
  std::fprintf(out, "Run:       %d frames, %.1f s of game clock\n", frames, frames * frameDelta);
  std::fflush(out);
}

// With --profile, times the frames of a run and prints the table when the run ends.
class ProfiledRun {
 public:
  // The engine gets a pointer to this object's own profile_, so the object must stay in place
  // until the destructor takes the pointer back.
  ProfiledRun(platform::Engine& engine, bool on)
      : engine_(engine), on_(on), gameStart_(engine.Time().RealTimeSinceStartup()), wallStart_(Clock::now()) {
    if (on_) engine_.SetProfile(&profile_);
  }
  ~ProfiledRun() {
    if (!on_) return;
    // Detaches first: profile_ dies with this object, and the engine must not be left pointing at
    // it.
    engine_.SetProfile(nullptr);
    const double wall = std::chrono::duration<double>(Clock::now() - wallStart_).count();
    profile_.Print(stdout, engine_.Time().RealTimeSinceStartup() - gameStart_, wall);
  }
  // A copy's destructor would detach the profile while the original was still measuring, and would
  // print a second table.
  ProfiledRun(const ProfiledRun&) = delete;
  ProfiledRun& operator=(const ProfiledRun&) = delete;

 private:
  using Clock = std::chrono::steady_clock;
  platform::Engine& engine_;
  bool on_;
  platform::FrameProfile profile_;
  double gameStart_;
  Clock::time_point wallStart_;
};

RaceInfo QuickRaceIn(const std::string& scene, const AppOptions& options) {
  // A missing or unknown mode name falls back to a circuit race here, without a message.
  const RaceMode mode = ParseRaceMode(options.raceMode).value_or(RaceMode::Circuit);
  return RaceInfo("Quick Race", 2, 5, scene, std::nullopt, mode, Reward(250, 0), false);
}

int RunHeadless(platform::Engine& engine, GameSetup& setup, const AppOptions& options) {
  // Nobody watches: the crash plays at real time.
  CrashSlowMotion::watched = false;
  // Nothing is drawn: only what hears the visibility notifications is tested, and what only the
  // picture shows (wheels turning, tyre marks, dust, sparks) is left out. Unless the crash's
  // replay is shown afterwards (--replay-at, --save-crash): what it recorded is then seen.
  engine.SetDrawn(options.replayAt >= 0 || !options.saveCrash.empty());
  // A local object, so its destructor prints the table on each return below, failures included,
  // and after the summary.
  ProfiledRun profiled(engine, options.profile);
  const std::string scene = setup.StartScene(options.scene);
  const bool fromMenu = scene == "Menu";
  // Checked before the stored race is replaced and before a scene is loaded, so this failure
  // leaves both alone.
  if (options.autoplay.mode != AutoplayMode::Default && !fromMenu) {
    platform::Log::ErrorFormat("headless run failed: --autoplay {0} plays from the menu, and there is no menu scene",
                               What(options));
    return 1;
  }
  // A race scene reads the current race on its first frame.
  const RaceInfo stored = DataManager::Of(engine).CurrentRaceInfo();
  if (!fromMenu) DataManager::Of(engine).SaveCurrentRaceInfo(QuickRaceIn(scene, options));
  if (!engine.LoadSceneNow(scene)) {
    platform::Log::ErrorFormat("headless run failed: the scene \"{0}\" did not load", scene);
    return 1;
  }

  // RaceManager::instance is what tells a race scene from any other, so the test has to come after
  // the load. By then the quick race has already been stored, and this branch puts the earlier one
  // back.
  if (!fromMenu && !RaceManager::instance) {
    // Neither the menu nor a race: run a few frames of it and say so.
    DataManager::Of(engine).SaveCurrentRaceInfo(stored);
    platform::HeadlessFrameDriver driver(engine);
    int frames = options.frames > 0 ? options.frames : 8;
    driver.RunFrames(frames);
    platform::Log::InfoFormat("headless run: {0} frames of \"{1}\", {2:.2f} s of game time", frames,
                              engine.ActiveSceneName(), engine.Time().Time());
    return ChangesSaved(setup) ? 0 : 1;
  }

  std::vector<RaceCost> costs;
  // Zero or a negative count still plays once, so costs has at least one entry after the loop.
  const int repeat = std::max(1, options.repeat);
  for (int round = 0; round < repeat; ++round) {
    if (round > 0) {
      // Each play starts where the first did: in the menu, or in the race scene.
      if (!fromMenu) DataManager::Of(engine).SaveCurrentRaceInfo(QuickRaceIn(scene, options));
      // A race scene is reloaded each round because its race has been run. The menu is reloaded
      // only if the last play ended in another scene.
      if ((!fromMenu || engine.ActiveSceneName() != scene) && !engine.LoadSceneNow(scene)) {
        platform::Log::ErrorFormat("headless run failed: the scene \"{0}\" did not load for race {1}", scene, round + 1);
        return 1;
      }
    }
    // Taken after the reload above, so the round's wall time leaves that load out.
    const auto wallStart = std::chrono::steady_clock::now();
    // A new pilot each round, so the frame budget limits each play and not the sum of them, and
    // the report starts afresh.
    Autopilot pilot(engine, HeadlessFrameBudget(options));
    if (!options.raceMode.empty()) pilot.SetRaceMode(ParseRaceMode(options.raceMode));
    pilot.SetDrivingAssists(options.assists);
    bool done = false;
    if (!fromMenu) {
      done = pilot.PlayLoadedRace();
    } else {
      switch (options.autoplay.mode) {
        case AutoplayMode::Default: done = pilot.PlayCareerRace(0); break;
        case AutoplayMode::Career: done = pilot.PlayCareerRace(options.autoplay.race); break;
        case AutoplayMode::Quick: done = pilot.PlayQuickRace(); break;
        case AutoplayMode::Crash: done = pilot.CrashCareerRace(options.autoplay.race); break;
        case AutoplayMode::Shop: done = pilot.Shop(); break;
        case AutoplayMode::Trial: done = pilot.PlayTimeTrial(options.autoplay.track); break;
      }
    }
    if (!done) {
      // Argument 5 is used out of order, right after the play's name: it holds the round, as in ",
      // race 2 of 5", and is empty for a single play.
      platform::Log::ErrorFormat("headless run ({0}{5}) failed after {1} frames ({2:.1f} s of game clock) in \"{3}\": {4}",
                                 What(options), pilot.FramesRun(), pilot.FramesRun() * pilot.FrameDelta(),
                                 engine.ActiveSceneName(), pilot.Error(),
                                 repeat > 1 ? Format(", race {0} of {1}", round + 1, repeat) : std::string());
      return 1;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // Memory is read before the next round reloads its scene, so the samples are taken at the same
    // point of each play.
    costs.push_back({pilot.FramesRun(), wall, platform::ProcessMemory::ResidentBytes()});
    // Only the last round prints a summary, and it must do so inside the loop because the report
    // belongs to that round's pilot.
    if (round == repeat - 1) {
      if (options.autoplay.mode == AutoplayMode::Shop) {
        PrintShopSummary(stdout, pilot.Report(), pilot.FramesRun(), pilot.FrameDelta());
      } else {
        PrintSummary(stdout, pilot.Report(), pilot.FramesRun(), pilot.FrameDelta());
      }
    }
  }
  if (repeat > 1) PrintRepeats(stdout, costs);
  return ChangesSaved(setup) ? 0 : 1;
}

// Needs at least one entry: the tenth is never less than one race, so an empty list would be read
// out of range. RunHeadless calls it only for two races or more.
void PrintRepeats(std::FILE* out, const std::vector<RaceCost>& costs) {
  auto msPerFrame = [](const RaceCost& c) { return c.frames > 0 ? c.wallSeconds * 1000 / c.frames : 0.0; };
  auto mb = [](const RaceCost& c) { return static_cast<double>(c.residentBytes) / (1024 * 1024); };
  std::fprintf(out, "Repeat:    %zu races in one process (wall time per frame, resident memory after the race)\n",
               costs.size());
  for (std::size_t i = 0; i < costs.size(); ++i)
    std::fprintf(out, "  race %4zu: %6d frames, %7.3f ms a frame, RSS %6.1f MB\n", i + 1, costs[i].frames,
                 msPerFrame(costs[i]), mb(costs[i]));
  // The first tenth against the last tenth: a soak is flat when these match.
  const std::size_t tenth = std::max<std::size_t>(1, costs.size() / 10);
  // Averages one group of tenth races starting at from. With 25 races the tenth is 2, so races 1
  // and 2 are compared with races 24 and 25.
  auto mean = [&](std::size_t from, auto value) {
    double sum = 0;
    for (std::size_t i = from; i < from + tenth; ++i) sum += value(costs[i]);
    return sum / static_cast<double>(tenth);
  };
  const std::size_t last = costs.size() - tenth;
  std::fprintf(out, "Soak:      first %zu races %.3f ms a frame, RSS %.1f MB; last %zu races %.3f ms a frame, RSS %.1f MB\n",
               tenth, mean(0, msPerFrame), mean(0, mb), tenth, mean(last, msPerFrame), mean(last, mb));
  // The resident memory's trend past the first tenth (which holds the one-off caches): a
  // least-squares slope, so one noisy race does not read as a leak.
  if (costs.size() - tenth >= 3) {
    // Sums for a straight-line fit, with the race index as x and memory in KB as y. At least three
    // points are required, so with four races the first is skipped and three are fitted, while
    // three races print no growth line.
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = tenth; i < costs.size(); ++i) {
      const double x = static_cast<double>(i), y = static_cast<double>(costs[i].residentBytes) / 1024;
      n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    // Points (1, 100), (2, 102) and (3, 104) give (3 * 616 - 6 * 306) / (3 * 14 - 36) = 12 / 6, a
    // growth of 2 KB a race. The indexes differ, so the divisor is not zero.
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    std::fprintf(out, "Growth:    %+.1f KB of resident memory a race over races %zu to %zu\n", slope, tenth + 1, costs.size());
  }
  std::fflush(out);
}

}  // namespace ragdash::app
