#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ragdash::app {

// What a headless run plays from the menu.
enum class AutoplayMode {
  Default,  // no --autoplay: the first career race, or a quick race in a --scene race scene
  Career,   // career race `race` of the ladder
  Quick,    // the menu's quick race
  Crash,    // career race `race`, driven into a barrier until the race is over
  Shop,     // both showrooms: every locked model the money pays for is bought
  Trial,    // the time trial on `track`
};

struct Autoplay {
  AutoplayMode mode = AutoplayMode::Default;
  int race = 0;  // ladder index for Career and Crash
  std::string track{};  // Trial: a race scene's name or a track's name
};

// "career:N", "quick", "crash:N" (N a non-negative ladder index), "shop" or "trial:TRACK" (TRACK
// letters, digits, spaces, '-' and '_'); nothing for anything else.
std::optional<Autoplay> ParseAutoplay(const std::string& text);

// What the command line asks of the executable.
struct AppOptions {
  std::string assetsDir;          // scenes, data files, fonts, sounds
  std::string dataDir;            // saved game; empty: the platform default
  bool headless = false;          // no window even when a display is there
  int frames = 0;                 // headless: frames to run (0: the run's own default)
  double maxSeconds = 0;          // headless: seconds of the game's clock to run at most (0: no bound)
  Autoplay autoplay;              // headless: what to play
  std::string raceMode;           // headless: run the race in this mode whatever it says (empty: its own)
  int repeat = 1;                 // headless: plays of the chosen race in one process (a soak)
  bool assists = false;           // headless: the autopilot drives with the saved driving aids
  bool profile = false;           // headless: print where the wall time of the frames went
  std::string logFile;            // log lines also go here
  std::uint32_t seed = 1;         // random source seed
  std::string configUrl;          // remote configuration document address
  std::string scene;              // scene to start in
  bool checkScenes = false;       // load every scene file, report problems, exit
  bool fullscreen = false;
  int width = 1280;
  int height = 720;
  std::string screenshot;         // render --frames frames, save a PNG here, exit
  double replayAt = -1;           // with --screenshot: the crash's replay at this many seconds (-1: none)
  std::string saveCrash;          // the crash's clip to this GIF file (empty: none)
};

// The exit code of a malformed command line (unknown option, bad or out-of-range value).
constexpr int kBadCommandLine = 105;

// Parses argv. Returns the options, or nothing after printing help or an error (exit code set).
std::optional<AppOptions> ParseCommandLine(int argc, char** argv, int& exitCode);

}  // namespace ragdash::app
