#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/AppOptions.h"
#include "app/GameSetup.h"
#include "frontend/RegisterGameTypes.h"
#include "app/HeadlessRun.h"
#include "app/SceneContentCheck.h"
#include "platform/core/time/Engine.h"
#include "platform/core/time/FrameDriver.h"
#include "platform/core/log/Log.h"
#include "platform/window/RunWindowed.h"
#include "race/CrashReplay.h"

namespace {

using namespace ragdash;

int CheckScenes(const app::AppOptions& options) {
  std::string assets = app::ResolveAssetsDir(options);
  RegisterGameTypes();
  auto problems = app::SceneContentCheck::Run(assets);
  for (const auto& problem : problems) std::fprintf(stderr, "%s\n", problem.c_str());
  std::printf("%zu problem(s) in %s/scenes\n", problems.size(), assets.c_str());
  return problems.empty() ? 0 : 1;
}

bool WantsWindow(const app::AppOptions& options) {
  if (platform::AlwaysWindowed()) return true;
  if (options.headless) return false;
  if (!options.screenshot.empty()) return true;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (display && *display) || (wayland && *wayland);
}

// Crashes headless, then opens the window on the replay held at --replay-at for the picture.
int ScreenshotOfTheReplay(platform::Engine& engine, app::GameSetup& setup, const app::AppOptions& options) {
  if (int code = app::RunHeadless(engine, setup, options); code != 0) return code;
  auto replays = engine.FindBehaviours<CrashReplay>();
  if (replays.empty()) {
    platform::Log::Error("--replay-at: the race scene has no replay");
    return 1;
  }
  replays.front()->Hold(static_cast<float>(options.replayAt));
  // Long enough for the race-over panel to slide away.
  platform::HeadlessFrameDriver(engine).RunFrames(45);
  platform::WindowOptions window;
  window.width = options.width;
  window.height = options.height;
  window.screenshotPath = options.screenshot;
  window.frames = std::max(options.frames, 1);
  window.assetsDir = setup.AssetsDir();
  return platform::RunWindowed(engine, window);
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  auto options = app::ParseCommandLine(argc, argv, exitCode);
  if (!options) return exitCode;
  if (options->checkScenes) return CheckScenes(*options);

  platform::Engine engine;
  app::GameSetup setup;
  if (!setup.Prepare(engine, *options)) return 1;

  if (options->replayAt >= 0) return ScreenshotOfTheReplay(engine, setup, *options);
  if (!WantsWindow(*options)) return app::RunHeadless(engine, setup, *options);

  platform::WindowOptions window;
  window.startScene = setup.StartScene(*options);
  window.width = options->width;
  window.height = options->height;
  window.fullscreen = options->fullscreen;
  window.screenshotPath = options->screenshot;
  window.frames = options->frames;
  window.assetsDir = setup.AssetsDir();
  // Escape and a gamepad's start button reach the game as keys: its pause screen reads them.
  return platform::RunWindowed(engine, window);
}
