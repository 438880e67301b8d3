// A scene file from fuzzed text, loaded as the game loads one (a failure leaves the running
// scene), then run for a frame so the built behaviours' hooks run too.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzQuiet.h"
#include "platform/RegisterPlatformTypes.h"
#include "platform/core/time/Engine.h"
#include "platform/core/scene/Scene.h"
#include "platform/scenefile/SceneFileLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ragdash::platform;
  ragdash::fuzz::QuietLog();
  static const bool registered = [] {
    RegisterPlatformTypes();
    return true;
  }();
  (void)registered;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Engine engine;
  SceneFileLoader loader;
  if (engine.LoadSceneNow("Fuzz", [&](Scene& scene) { loader.LoadText(text, "fuzz.json", scene); }))
    engine.Step(1.0 / 60.0);
  return 0;
}
