#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/HubDriver.h"
#include "app/RaceWatch.h"
#include "data/RaceInfo.h"
#include "data/RaceMode.h"
#include "platform/core/time/FrameDriver.h"
#include "platform/core/scene/Ref.h"

namespace ragdash::platform {
class Behaviour;
class Engine;
class SceneObject;
}  // namespace ragdash::platform

namespace ragdash::app {

// What one headless play-through saw.
struct PlayReport {
  std::string race;        // the race's name
  std::string scene;       // its scene
  bool careerRace = false;
  int ladderIndex = -1;    // the career race's place on the ladder; -1 for a quick race
  std::string mode;        // the race mode it ran in, e.g. "Sprint"
  int laps = 0;            // laps the race asks for
  std::string lapLabel;    // the race screen's lap label when the run ended, e.g. "Lap 2/2"
  float raceTime = 0;      // seconds, as the race counted them
  std::vector<std::string> standings;  // car names, first place first, at the finish (or the crash-out)
  int position = 0;        // the player's place there, 1 for first
  int prize = 0;           // money paid by the result screen
  int moneyBefore = 0;
  int moneyAfter = 0;
  std::vector<std::string> bought;  // shop runs: the lock keys of the models bought, in order
  int unlockedBefore = 0;  // career races open beyond the first
  int unlockedAfter = 0;
  bool newRaceAnnounced = false;  // the menu showed the newly opened race
  std::vector<CarRecord> cars;    // every car's laps, finish and resets, as far as they got
  int positionChanges = 0;        // changes of order in the standings during the race
  std::vector<std::string> eliminated;  // an elimination race's cars, in the order they went out

  // Crash runs.
  bool crashRun = false;
  float crashSpeed = 0;        // km/h when the car turned off the road
  int crashAttempts = 0;       // turns off the road it took
  float thrownOutAt = 0;       // race seconds when the driver left the seat
  float groundContactAt = 0;   // race seconds when the driver touched the ground
  float raceOverAfter = 0;     // real seconds from the ground contact to the race-over panel
  std::string interstitial;    // what came of the interstitial request

  // Time trials.
  struct TrialLap {
    float time = 0;
    std::vector<float> sectors;  // from the lap's start to each sector's end
  };
  std::vector<TrialLap> trialLaps;
  float ghostBefore = -1;      // the ghost's lap time at the start; -1: none
  std::vector<float> ghostSectors;  // its sectors' ends, from the lap's start
  std::string ghostMovedAside; // where a broken ghost file went
  std::string ghostFile;       // the track's ghost, under the data directory
  bool ghostBeaten = false;
  float bestAfter = -1;        // the best lap at the end
};

// Plays the game headless the way a player would: taps the menu's own buttons through the
// pointer system, picks a control scheme when the race asks, drives the player's car through
// the input hub (a HubDriver in the race scene), drives the race to its end, waits for the
// result screen to reveal and pay, and taps its way back to the menu. Each step logs a line; a
// step that does not happen within the frame budget ends the play with an error.
class Autopilot {
 public:
  Autopilot(platform::Engine& engine, int frameBudget, double frameDelta = 1.0 / 60.0);

  // From the menu scene (already loaded): the career race at `ladderIndex`, which must be open,
  // or with -1 the first open race of the ladder.
  bool PlayCareerRace(int ladderIndex = -1);
  // From the menu scene: the quick race.
  bool PlayQuickRace();
  // From the menu scene: career race `ladderIndex`, driven into a barrier at speed until the
  // driver is thrown out, touches the ground and the race-over panel is up.
  bool CrashCareerRace(int ladderIndex);
  // From the menu scene: the car showroom, then the driver showroom, each browsed from its first
  // model to its last, buying every locked model the money pays for on the way, then back to the
  // menu. Logs the showrooms' prices first.
  bool Shop();
  struct Showroom;
  // In a race scene (already loaded, its race stored as the current one): the race only, its
  // result screen, and the way back to the menu.
  bool PlayLoadedRace();
  // From the menu scene: the menu's time trial on `track` (a race scene's or a track's name, as
  // the catalogue of the assets names them), its laps against the ghost, and back to the menu.
  bool PlayTimeTrial(const std::string& track);

  // The race tapped is run in `mode` whatever its own (the button is set up again with it before
  // the tap).
  void SetRaceMode(std::optional<RaceMode> mode) { forcedMode_ = mode; }
  // The player's saved driving aids (auto-accelerate, the steering assist) act on the car it
  // drives only when asked; by default they are off, so a run drives alike whatever was saved.
  void SetDrivingAssists(bool on) { drivingAssists_ = on; }

  // Called after every frame the autopilot runs (tests watch the race through it).
  void SetFrameObserver(std::function<void()> observer) { observer_ = std::move(observer); }

  const PlayReport& Report() const { return report_; }
  const std::string& Error() const { return error_; }
  int FramesRun() const { return framesRun_; }
  double FrameDelta() const { return driver_.FrameDelta(); }

 private:
  bool Step(int frames = 1);
  bool StepSeconds(double seconds);
  // Runs frames until `done` holds; false (with the error set) when the budget, or the
  // `withinSeconds` of the run's clock when given, runs out first.
  bool Until(const std::string& what, const std::function<bool()>& done, double withinSeconds = 0);
  bool Fail(const std::string& message);
  // Presses and releases the pointer over the middle of `target`, which must be on top there.
  bool Tap(platform::SceneObject& target, const std::string& what);
  bool CloseHouseAdvertOver(platform::SceneObject* onTop);
  // The active clickable control whose click (or its button's follow-up calls) invokes `method`.
  platform::SceneObject* ControlCalling(const std::string& method,
                                        const std::function<bool(platform::Behaviour*)>& targetIs = nullptr);
  bool ElementShown(const std::string& name);

  bool FromTheMenu();
  bool ChooseGraphicsIfAsked();
  // Closes the menu's notices and dialogs (a newly opened race, a failed load, the rate prompt).
  bool DismissNotices();
  bool TapCareerRace(int ladderIndex);
  bool WaitForRaceScene(const std::string& scene);
  bool StartLoadedRace();
  bool ChooseControlsIfAsked();
  bool TakeTheWheel(bool crash);
  bool DriveToTheFinish();
  // The race a button is about to start, in the mode asked for (if any).
  RaceInfo InForcedMode(RaceInfo race) const;
  // Whether the race the scene runs has completed.
  bool RaceComplete() const;
  void RecordStandings();
  bool CrashOut();
  bool CollectTheResult();
  bool BackToTheMenu();
  bool ShopIn(const struct Showroom& showroom);

  platform::Engine& engine_;
  platform::HeadlessFrameDriver driver_;
  int frameBudget_;
  int framesRun_ = 0;
  std::string error_;
  PlayReport report_;
  platform::Ref<HubDriver> hands_;
  std::function<void()> observer_;
  RaceWatch watch_;
  std::optional<RaceMode> forcedMode_;
  bool drivingAssists_ = false;
};

}  // namespace ragdash::app
