#include "app/RunWindowed.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/core/log/Log.h"
#include "platform/core/log/TextFormat.h"
#include "platform/core/time/Engine.h"
#include "platform/core/time/FrameDriver.h"
#include "platform/window/GameWindow.h"
#include "race/CrashReplay.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace ragdash::app {
namespace {

using platform::Format;
using platform::GameWindow;
using platform::Log;

constexpr int kDefaultFrameRate = 60;

int TakeScreenshot(platform::Engine& engine, GameWindow& window, const platform::WindowOptions& options) {
  platform::HeadlessFrameDriver driver(engine);
  driver.RunFrames(std::max(options.frames, 1));
  platform::Screenshot shot = window.ReadFrame();
  window.Present();
  std::string error;
  if (!shot.SavePng(options.screenshotPath, &error)) {
    Log::ErrorFormat("screenshot: {0}", error);
    return 1;
  }
  Log::InfoFormat("screenshot: {0} ({1}x{2})", options.screenshotPath, shot.width, shot.height);
  return 0;
}

void RunLoop(platform::Engine& engine, GameWindow& window) {
  using Clock = std::chrono::steady_clock;
  platform::RealTimeFrameDriver driver(engine);
  auto last = Clock::now();
  while (!window.CloseRequested() && !engine.QuitRequested()) {
    if (engine.Time().TargetFrameRate() <= 0) {
      // The driver paces to the game's rate; when the game sets none the window picks one.
      std::this_thread::sleep_until(last + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(1.0 / kDefaultFrameRate)));
      last = Clock::now();
    }
    driver.RunFrame();
    window.Present();
  }
}

#ifdef __EMSCRIPTEN__
// The page's run: the browser calls back on every animation frame and the engine steps when a
// frame is due. Nothing here may block or sleep, and nothing ends it but closing the page.
struct BrowserRun {
  BrowserRun(platform::Engine& e, std::unique_ptr<GameWindow> w) : engine(e), window(std::move(w)), driver(e) {}
  platform::Engine& engine;
  std::unique_ptr<GameWindow> window;
  platform::RealTimeFrameDriver driver;
};

void BrowserFrame(void* data) {
  auto* run = static_cast<BrowserRun*>(data);
  if (run->engine.QuitRequested()) {
    emscripten_cancel_main_loop();
    return;
  }
  if (run->driver.RunFrameIfDue(std::chrono::steady_clock::now())) run->window->Present();
}

[[noreturn]] void PlayInBrowser(platform::Engine& engine, std::unique_ptr<GameWindow> window) {
  // Kept for the page's life; the caller's stack is left behind when the loop takes over.
  auto* run = new BrowserRun(engine, std::move(window));
  emscripten_set_main_loop_arg(&BrowserFrame, run, 0, 1);
  __builtin_unreachable();
}
#endif

}  // namespace

int SaveReplayClip(platform::Engine& engine, platform::InputState& input, platform::PointerSystem& pointers,
                   const platform::WindowOptions& options, CrashReplay& replay) {
  std::string error;
  std::unique_ptr<GameWindow> window = GameWindow::Open(engine, options, input, pointers, &error);
  if (!window) {
    Log::Error(error);
    return 1;
  }
  platform::HeadlessFrameDriver driver(engine);
  replay.SaveClip();
  // A clip is a few hundred frames at most; the bound only stops a run that never ends.
  for (int frame = 0; frame < 60 * 60 && replay.IsSavingClip(); ++frame) {
    driver.RunFrames(1);
    window->Present();
  }
  if (replay.LastClip().empty()) {
    Log::ErrorFormat("--save-crash: {0}", replay.LastClipError().empty() ? "no clip" : replay.LastClipError());
    return 1;
  }
  return 0;
}

bool AlwaysWindowed() {
#ifdef __EMSCRIPTEN__
  return true;
#else
  return false;
#endif
}

int RunWindowed(platform::Engine& engine, platform::InputState& input, platform::PointerSystem& pointers,
                const platform::WindowOptions& options) {
  std::string error;
  std::unique_ptr<GameWindow> window = GameWindow::Open(engine, options, input, pointers, &error);
  if (!window) {
    Log::Error(error);
    return 1;
  }
  // Drawn: every box's answer matters to the picture.
  engine.SetDrawn(true);
  if (!options.startScene.empty() && !engine.LoadSceneNow(options.startScene)) return 1;
  if (!options.screenshotPath.empty()) return TakeScreenshot(engine, *window, options);
#ifdef __EMSCRIPTEN__
  PlayInBrowser(engine, std::move(window));
#endif
  RunLoop(engine, *window);
  return 0;
}

}  // namespace ragdash::app
