#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ragdash::app {

// What the command line asks of the executable.
struct AppOptions {
  std::string assetsDir;          // scenes, data files, fonts, sounds
  std::string dataDir;            // saved game; empty: the platform default
  bool headless = false;          // no window even when a display is there
  int frames = 0;                 // headless: frames to run (0: the run's own default)
  std::uint32_t seed = 1;         // random source seed
  std::string configUrl;          // remote configuration document address
  std::string scene;              // scene to start in
  bool checkScenes = false;       // load every scene file, report problems, exit
  bool fullscreen = false;
  int width = 1280;
  int height = 720;
  std::string screenshot;         // render --frames frames, save a PNG here, exit
};

// Parses argv. Returns the options, or nothing after printing help or an error (exit code set).
std::optional<AppOptions> ParseCommandLine(int argc, char** argv, int& exitCode);

}  // namespace ragdash::app
