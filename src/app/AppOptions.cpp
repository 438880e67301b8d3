#include "app/AppOptions.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <regex>

namespace ragdash::app {

std::optional<AppOptions> ParseCommandLine(int argc, char** argv, int& exitCode) {
  AppOptions options;
  CLI::App cli{"Ragdash: a racing game with ragdoll drivers"};
  std::string size;
  cli.add_option("--assets", options.assetsDir, "Directory of the game's assets")->check(CLI::ExistingDirectory);
  cli.add_option("--data-dir", options.dataDir,
                 "Directory of the saved game (default $XDG_DATA_HOME/ragdash or ~/.local/share/ragdash)");
  cli.add_flag("--headless", options.headless, "Run without a window, on autopilot");
  cli.add_option("--frames", options.frames, "Frames to run (headless runs and screenshots)")->check(CLI::NonNegativeNumber);
  cli.add_option("--seed", options.seed, "Seed of the random source");
  cli.add_option("--config-url", options.configUrl, "Address of the remote configuration document");
  cli.add_option("--scene", options.scene, "Scene to start in");
  cli.add_flag("--check-scenes", options.checkScenes, "Check every scene file against the game's types and exit");
  cli.add_flag("--fullscreen", options.fullscreen, "Open the window full screen");
  cli.add_option("--size", size, "Window size as WIDTHxHEIGHT (default 1280x720)");
  cli.add_option("--screenshot", options.screenshot, "Render --frames frames, save a PNG to this file and exit");
  try {
    cli.parse(argc, argv);
    if (!size.empty()) {
      std::smatch match;
      static const std::regex pattern(R"((\d{2,5})x(\d{2,5}))");
      if (!std::regex_match(size, match, pattern)) throw CLI::ValidationError("--size", "expected WIDTHxHEIGHT, e.g. 1280x720");
      options.width = std::stoi(match[1]);
      options.height = std::stoi(match[2]);
    }
  } catch (const CLI::ParseError& e) {
    exitCode = cli.exit(e);
    return std::nullopt;
  }
  exitCode = 0;
  return options;
}

}  // namespace ragdash::app
