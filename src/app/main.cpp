#include "app/AppOptions.h"
#include "app/GameSetup.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
  using namespace ragdash;
  int exitCode = 0;
  auto options = app::ParseCommandLine(argc, argv, exitCode);
  if (!options) return exitCode;

  platform::Engine engine;
  app::GameSetup setup;
  if (!setup.Prepare(engine, *options)) return 1;
  if (!engine.LoadSceneNow(options->scene.empty() ? "Demo" : options->scene)) return 1;
  platform::HeadlessFrameDriver driver(engine);
  driver.RunFrames(options->frames > 0 ? options->frames : 8);
  platform::Log::Info("demo: done");
  return 0;
}
