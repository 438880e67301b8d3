#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/AppOptions.h"
#include "app/GameOptions.h"
#include "app/GameSetup.h"
#include "app/HeadlessRun.h"
#include "app/RunWindowed.h"
#include "data/DataManager.h"
#include "app/SceneContentCheck.h"
#include "platform/core/log/Log.h"
#include "platform/core/time/Engine.h"
#include "platform/core/time/FrameDriver.h"
#include "platform/media/ClipSaver.h"
#include "race/CrashReplay.h"

namespace {

using namespace ragdash;

int CheckScenes(const app::AppOptions& options) {
  platform::Engine engine;
  app::GameSetup setup;
  setup.PrepareContent(engine, app::GameOptionsFor(options, false));
  auto problems = app::SceneContentCheck::Run(setup.AssetsDir());
  // Problems go to stderr and the count to stdout, so the two can be redirected apart.
  for (const auto& problem : problems) std::fprintf(stderr, "%s\n", problem.c_str());
  std::printf("%zu problem(s) in %s/scenes\n", problems.size(), setup.AssetsDir().c_str());
  return problems.empty() ? 0 : 1;
}

// The order of the tests is the precedence: headless wins over a screenshot, and a screenshot
// wants a window even when no display is announced.
bool WantsWindow(const app::AppOptions& options) {
  if (app::AlwaysWindowed()) return true;
  if (options.headless) return false;
  if (!options.screenshot.empty()) return true;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as unset: DISPLAY=":0" asks for a window, DISPLAY=""
  // alone does not.
  return (display && *display) || (wayland && *wayland);
}

// Leaves startScene empty; main fills it for a normal window, while the replay picture relies on
// RunWindowed then loading nothing and keeping the crashed race.
platform::WindowOptions WindowFor(const app::AppOptions& options) {
  platform::WindowOptions window;
  window.width = options.width;
  window.height = options.height;
  window.fullscreen = options.fullscreen;
  window.screenshotPath = options.screenshot;
  window.frames = options.frames;
  return window;
}

// Crashes headless, then opens the window on the replay held at --replay-at for the picture.
int ScreenshotOfTheReplay(platform::Engine& engine, app::GameSetup& setup, const app::AppOptions& options) {
  if (int code = app::RunHeadless(engine, setup, options); code != 0) return code;
  auto replays = engine.FindBehaviours<CrashReplay>();
  if (replays.empty()) {
    platform::Log::Error("--replay-at: the race scene has no replay");
    return 1;
  }
  // Held before the frames below, so their 45 steps of 1/60 s, 0.75 s in all, pass with the replay
  // already at the wanted moment.
  replays.front()->Hold(static_cast<float>(options.replayAt));
  // Long enough for the race-over panel to slide away.
  platform::HeadlessFrameDriver(engine).RunFrames(45);
  platform::WindowOptions window = WindowFor(options);
  window.fullscreen = false;
  window.frames = std::max(options.frames, 1);
  return app::RunWindowed(engine, setup.Input(), setup.Pointers(), window);
}

// Crashes headless, then opens a hidden window and has the replay save its clip to the file.
int ClipOfTheCrash(platform::Engine& engine, app::GameSetup& setup, const app::AppOptions& options) {
  if (int code = app::RunHeadless(engine, setup, options); code != 0) return code;
  auto replays = engine.FindBehaviours<CrashReplay>();
  if (replays.empty()) {
    platform::Log::Error("--save-crash: the race scene has no replay");
    return 1;
  }
  engine.SetService<platform::ClipSaver>(
      std::make_shared<platform::ClipSaver>(platform::ClipSaver::AsFile(options.saveCrash)));
  platform::WindowOptions window = WindowFor(options);
  window.fullscreen = false;
  window.hidden = true;
  return app::SaveReplayClip(engine, setup.Input(), setup.Pointers(), window, *replays.front());
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  auto options = app::ParseCommandLine(argc, argv, exitCode);
  if (!options) return exitCode;
  if (options->checkScenes) return CheckScenes(*options);

  const bool window = options->replayAt < 0 && options->saveCrash.empty() && WantsWindow(*options);
  // Only a played window has sound and opens addresses: a screenshot stays as quiet as a headless run.
  const bool played = window && options->screenshot.empty();
  platform::Engine engine;
  app::GameSetup setup;
  if (!setup.Prepare(engine, app::GameOptionsFor(*options, played))) return 1;

  if (options->replayAt >= 0) return ScreenshotOfTheReplay(engine, setup, *options);
  if (!options->saveCrash.empty()) return ClipOfTheCrash(engine, setup, *options);
  if (!window) return app::RunHeadless(engine, setup, *options);

  platform::WindowOptions windowOptions = WindowFor(*options);
  windowOptions.startScene = setup.StartScene(options->scene);
  // A race scene reads the current race on its first frame: started on its own, a quick race.
  if (!options->scene.empty() && windowOptions.startScene != "Menu")
    DataManager::Of(engine).SaveCurrentRaceInfo(app::QuickRaceIn(windowOptions.startScene, *options));
  // Escape and a gamepad's start button reach the game as keys: its pause screen reads them.
  return app::RunWindowed(engine, setup.Input(), setup.Pointers(), windowOptions);
}
