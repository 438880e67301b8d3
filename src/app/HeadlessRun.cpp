#include "app/HeadlessRun.h"

#include "app/GameSetup.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/input/HeadlessInputDevice.h"

namespace ragdash::app {

int RunHeadless(platform::Engine& engine, GameSetup& setup, const AppOptions& options) {
  platform::HeadlessInputDevice::Install(engine);
  std::string scene = setup.StartScene(options);
  if (!engine.LoadSceneNow(scene)) return 1;
  platform::HeadlessFrameDriver driver(engine);
  int frames = options.frames > 0 ? options.frames : 8;
  driver.RunFrames(frames);
  platform::Log::InfoFormat("headless run: {0} frames of \"{1}\", {2:.2f} s of game time", frames,
                            engine.ActiveSceneName(), engine.Time().Time());
  return 0;
}

}  // namespace ragdash::app
