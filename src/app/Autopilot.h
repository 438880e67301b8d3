#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/FrameDriver.h"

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
  int laps = 0;
  float raceTime = 0;      // seconds, as the race counted them
  std::vector<std::string> standings;  // car names, first place first, at the finish
  int position = 0;        // the player's place at the finish, 1 for first
  int prize = 0;           // money paid by the result screen
  int moneyBefore = 0;
  int moneyAfter = 0;
  int unlockedBefore = 0;  // career races open beyond the first
  int unlockedAfter = 0;
  bool newRaceAnnounced = false;  // the menu showed the newly opened race
};

// Plays the game headless the way a player would: taps the menu's own buttons through the
// pointer system, picks a control scheme when the race asks, hands the player's car to the AI
// driver, drives the race to its end, waits for the result screen to reveal and pay, and taps
// its way back to the menu. Each step logs a line; a step that does not happen within the
// frame budget ends the play with an error.
class Autopilot {
 public:
  Autopilot(platform::Engine& engine, int frameBudget, double frameDelta = 1.0 / 60.0);

  // From the menu scene (already loaded): the career race at `ladderIndex`, which must be open,
  // or with -1 the first open race of the ladder.
  bool PlayCareerRace(int ladderIndex = -1);
  // In a race scene (already loaded, its race stored as the current one): the race only, its
  // result screen, and the way back to the menu.
  bool PlayLoadedRace();

  const PlayReport& Report() const { return report_; }
  const std::string& Error() const { return error_; }
  int FramesRun() const { return framesRun_; }

 private:
  bool Step(int frames = 1);
  bool StepSeconds(double seconds);
  // Runs frames until `done` holds; false (with the error set) when the budget runs out first.
  bool Until(const std::string& what, const std::function<bool()>& done);
  bool Fail(const std::string& message);
  // Presses and releases the pointer over the middle of `target`, which must be on top there.
  bool Tap(platform::SceneObject& target, const std::string& what);
  // The active clickable control whose click (or its button's follow-up calls) invokes `method`.
  platform::SceneObject* ControlCalling(const std::string& method,
                                        const std::function<bool(platform::Behaviour*)>& targetIs = nullptr);
  bool ElementShown(const std::string& name);

  bool ChooseGraphicsIfAsked();
  bool ChooseControlsIfAsked();
  bool HandOverToAutopilot();
  bool DriveToTheFinish();
  bool CollectTheResult();
  bool BackToTheMenu();

  platform::Engine& engine_;
  platform::HeadlessFrameDriver driver_;
  int frameBudget_;
  int framesRun_ = 0;
  std::string error_;
  PlayReport report_;
};

}  // namespace ragdash::app
