#include <cstdio>
#include <cstdlib>

#include "app/AppOptions.h"
#include "app/GameSetup.h"
#include "frontend/RegisterGameTypes.h"
#include "app/HeadlessRun.h"
#include "app/SceneContentCheck.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "platform/media/SpriteAsset.h"
#include "platform/core/Log.h"
#include "platform/window/RunWindowed.h"

namespace {

using namespace ragdash;

int CheckScenes(const app::AppOptions& options) {
  std::string assets = app::ResolveAssetsDir(options);
  platform::AudioClip::SetAssetsDirectory(assets);
  platform::SpriteAsset::SetAssetsDirectory(assets);
  RegisterGameTypes();
  auto problems = app::SceneContentCheck::Run(assets);
  for (const auto& problem : problems) std::fprintf(stderr, "%s\n", problem.c_str());
  std::printf("%zu problem(s) in %s/scenes\n", problems.size(), assets.c_str());
  return problems.empty() ? 0 : 1;
}

bool WantsWindow(const app::AppOptions& options) {
  if (options.headless) return false;
  if (!options.screenshot.empty()) return true;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (display && *display) || (wayland && *wayland);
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
