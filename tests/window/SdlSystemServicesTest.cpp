#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "support/FrameProbe.h"
#include "platform/core/time/Engine.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/system/HeadlessSystemServices.h"
#include "platform/window/RunWindowed.h"
#include "platform/window/SdlSystemServices.h"
#include "support/EngineHarness.h"
#include "support/WindowCapture.h"

namespace ragdash {
namespace {

using namespace platform;

TEST(SdlSystemServicesTest, OnlyWebAddressesReachTheSystemAndAFailureIsLogged) {
  test::EngineHarness harness;  // captures the log
  std::vector<std::string> opened;
  bool fail = false;
  SdlSystemServices services("com.example.ragdash", [&](const char* url) {
    opened.emplace_back(url);
    if (!fail) return 0;
    SDL_SetError("no browser here");
    return -1;
  });
  EXPECT_EQ(services.ApplicationIdentifier(), "com.example.ragdash");

  struct Case {
    const char* url;
    bool opens;
  } cases[] = {
      {"https://play.example.com/store/apps/details?id=com.example.ragdash", true},
      {"HTTP://example.com/", true},
      {"market://details?id=com.example.ragdash", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https://example.com/a b", false},
  };
  for (const Case& c : cases) {
    opened.clear();
    EXPECT_EQ(services.OpenUrl(c.url), c.opens) << c.url;
    EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{}) << c.url;
  }

  fail = true;
  EXPECT_TRUE(services.OpenUrl("https://example.com/apps"));  // handed over; the system said no
  EXPECT_TRUE(harness.Log().Contains("Could not open \"https://example.com/apps\": no browser here"));
}

using test::FrameProbe;

TEST(SdlSystemServicesTest, APlayedWindowOpensAddressesWithTheDesktopAndPutsTheEnginesOwnBack) {
  if (!test::HasDisplay()) GTEST_SKIP() << "no DISPLAY";
  test::EngineHarness harness;
  Engine& engine = harness.Engine();
  auto headless = std::make_shared<HeadlessSystemServices>("com.example.ragdash");
  engine.SetService<SystemServices>(headless);
  const SdlSystemServices* during = nullptr;
  std::string identifier;
  harness.LoadScene([&](Scene& scene) {
    scene.CreateObject("Probe")->AddBehaviour<FrameProbe>()->onFrame = [&](int frame) {
      during = dynamic_cast<const SdlSystemServices*>(&SystemServices::Of(engine));
      if (during) identifier = during->ApplicationIdentifier();
      if (frame == 2) engine.RequestQuit();
    };
  });
  WindowOptions options;
  options.width = 320;
  options.height = 200;
  options.assetsDir = RAGDASH_SOURCE_DIR "/assets";
  ASSERT_EQ(RunWindowed(engine, options), 0);
  EXPECT_NE(during, nullptr);
  EXPECT_EQ(identifier, "com.example.ragdash");
  EXPECT_EQ(&SystemServices::Of(engine), headless.get());

  // A screenshot run opens nothing: the engine's services stay.
  during = nullptr;
  ASSERT_TRUE(test::CaptureWindowed(engine, 1, options));
  EXPECT_EQ(during, nullptr);
  EXPECT_EQ(&SystemServices::Of(engine), headless.get());
}

}  // namespace
}  // namespace ragdash
