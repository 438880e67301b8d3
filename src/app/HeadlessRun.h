#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "data/RaceInfo.h"

namespace ragdash::platform {
class Engine;
}

namespace ragdash::app {

class GameSetup;
struct PlayReport;

// Plays without a window on the virtual clock and prints what happened; returns the exit code.
// From the menu it plays what --autoplay asks (without it, the first career race) through the
// menu's own buttons, the autopilot driving the player's car through the input hub; started in a
// race scene (--scene) it plays a quick race there; any other scene runs --frames frames (8 by
// default). A play that does not reach its end within --frames frames or --max-seconds of the
// game's clock exits with 1, naming the step it waited for.
int RunHeadless(platform::Engine& engine, GameSetup& setup, const AppOptions& options);

// The race a race scene started on its own (--scene) runs, headless or in a window: a quick race
// like the menu's, in the mode --race-mode asks for, else a circuit race.
RaceInfo QuickRaceIn(const std::string& scene, const AppOptions& options);

// The frames a headless play may run: --frames and --max-seconds, the smaller when both are
// given, else twenty minutes of the game's clock.
int HeadlessFrameBudget(const AppOptions& options, double frameDelta = 1.0 / 60.0);

// What one of several plays in a process cost (--repeat).
struct RaceCost {
  int frames = 0;
  double wallSeconds = 0;
  std::size_t residentBytes = 0;  // after the race
};

// Each race's wall time per frame and the process's memory after it, then the first tenth of
// the races against the last tenth.
void PrintRepeats(std::FILE* out, const std::vector<RaceCost>& costs);

// The one-screen summary of a finished play.
void PrintSummary(std::FILE* out, const PlayReport& report, int frames, double frameDelta);
// The summary of a shop run: what was bought and the balance.
void PrintShopSummary(std::FILE* out, const PlayReport& report, int frames, double frameDelta);

}  // namespace ragdash::app
