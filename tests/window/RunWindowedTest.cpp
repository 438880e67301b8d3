/*
 * Runs the windowed loop against a real display and checks how it ends and what it leaves behind.
 * A probe in the scene acts from inside the loop: it records the screen size, pushes an SDL key
 * event and asks the engine to quit, since RunWindowed blocks until the run is over. The exit
 * code, pause count and log are then read from outside. Without a display the tests skip.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <SDL.h>

#include <functional>

#include "app/RunWindowed.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/scene/Behaviour.h"
#include "support/FrameProbe.h"
#include "platform/core/time/Engine.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/input/HeadlessInputDevice.h"
#include "platform/ui/PointerSystem.h"
#include "support/EngineHarness.h"
#include "support/WindowCapture.h"

namespace ragdash {
namespace {

using namespace platform;

using test::FrameProbe;

TEST(RunWindowedTest, TheLoopRunsUntilQuitWithTheWindowsSizePauseKeyAndSound) {
  if (!test::HasDisplay()) GTEST_SKIP() << "no DISPLAY";
  test::EngineHarness harness{{.assetsDir = RAGDASH_SOURCE_DIR "/assets"}};
  Engine& engine = harness.Engine();
  CurrentAudioDevice().SetMasterVolume(0.3f);
  // Written by the probe through reference captures, so they still hold the last frame's values
  // once the loop has returned.
  int lastFrame = 0, screenWidth = 0, screenHeight = 0;
  harness.LoadScene([&](Scene& scene) {
    auto* probe = scene.CreateObject("Probe")->AddBehaviour<FrameProbe>();
    probe->onFrame = [&](int frame) {
      lastFrame = frame;
      screenWidth = engine.ScreenWidth();
      screenHeight = engine.ScreenHeight();
      // Escape goes in once at frame 3 and is never released, leaving several frames before the
      // quit at frame 10 for the loop to read it. The handler must count exactly one pause.
      if (frame == 3) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = SDLK_ESCAPE;
        SDL_PushEvent(&event);
      }
      // The window plays through the engine's own sound output, its volume untouched.
      if (frame == 5) {
        EXPECT_FLOAT_EQ(CurrentAudioDevice().MasterVolume(), 0.3f);
      }
      if (frame == 10) engine.RequestQuit();
    };
  });

  WindowOptions options;
  options.width = 480;
  options.height = 320;
  int pauses = 0;
  options.onPauseRequested = [&] { ++pauses; };
  EXPECT_EQ(app::RunWindowed(engine, HeadlessInputDevice::Install(engine), PointerSystem::Of(engine), options), 0);

  EXPECT_EQ(lastFrame, 10);
  EXPECT_EQ(pauses, 1);
  EXPECT_GE(screenWidth, 480);  // more on a high-density screen
  // Compares the aspect ratio by cross-multiplying, so no rounding enters: a doubled 960 by 640
  // screen gives 960 * 320 = 640 * 480 = 307200.
  EXPECT_EQ(screenWidth * 320, screenHeight * 480);
  EXPECT_FLOAT_EQ(CurrentAudioDevice().MasterVolume(), 0.3f);
}

// A directory that is not there, and a disk that is full (every write fails, the open does not).
TEST(RunWindowedTest, AScreenshotThatCannotBeSavedFailsTheRun) {
  if (!test::HasDisplay()) GTEST_SKIP() << "no DISPLAY";
  for (const char* path : {"/nonexistent-directory/frame.png", "/dev/full"}) {
    SCOPED_TRACE(path);
    // Not every system has this device, so that case is passed over where it is missing.
    if (std::string(path) == "/dev/full" && !std::filesystem::exists(path)) continue;
    test::EngineHarness harness{{.assetsDir = RAGDASH_SOURCE_DIR "/assets"}};
    harness.LoadScene([](Scene&) {});
    WindowOptions options;
    options.width = 320;
    options.height = 200;
    options.screenshotPath = path;
    // Nothing in the empty scene asks to quit, so the frame limit has to end the run.
    options.frames = 1;
    Engine& engine = harness.Engine();
    EXPECT_EQ(app::RunWindowed(engine, HeadlessInputDevice::Install(engine), PointerSystem::Of(engine), options), 1);
    EXPECT_TRUE(harness.Log().Contains(std::string("screenshot: cannot write ") + path));
    EXPECT_FALSE(harness.Log().Contains(std::string("screenshot: ") + path + " (")) << "no word of a saved picture";
  }
}

}  // namespace
}  // namespace ragdash
