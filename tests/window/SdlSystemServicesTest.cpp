#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameOptions.h"
#include "app/GameSetup.h"
#include "app/RunWindowed.h"
#include "platform/core/scene/Behaviour.h"
#include "support/FrameProbe.h"
#include "platform/core/time/Engine.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/system/ServiceSettings.h"
#include "platform/window/SdlSystemServices.h"
#include "support/EngineHarness.h"
#include "support/TempDirectory.h"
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
  EXPECT_FALSE(services.OpenUrl("https://example.com/apps"));  // handed over; the system said no
  EXPECT_TRUE(harness.Log().Contains("Could not open \"https://example.com/apps\": no browser here"));
}

using test::FrameProbe;

// The executable's assembly: a played window has the desktop open addresses, a screenshot run
// (like a headless one) only logs them.
TEST(SdlSystemServicesTest, APlayedWindowOpensAddressesWithTheDesktopAndAScreenshotRunDoesNot) {
  if (!test::HasDisplay()) GTEST_SKIP() << "no DISPLAY";
  for (bool played : {true, false}) {
    SCOPED_TRACE(played ? "played" : "screenshot");
    test::TempDirectory dataDir;
    test::EngineHarness harness;
    Engine& engine = harness.Engine();
    app::AppOptions command;
    command.dataDir = dataDir.Path().string();
    command.assetsDir = RAGDASH_SOURCE_DIR "/assets";
    app::GameSetup setup;
    ASSERT_TRUE(setup.Prepare(engine, app::GameOptionsFor(command, played)));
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
    if (played) {
      ASSERT_EQ(app::RunWindowed(engine, setup.Input(), setup.Pointers(), options), 0);
      EXPECT_NE(during, nullptr);
      EXPECT_EQ(identifier, ServiceSettings::Of(engine).applicationId);
    } else {
      ASSERT_TRUE(test::CaptureWindowed(engine, 1, options));
      EXPECT_EQ(during, nullptr);
    }
  }
}

}  // namespace
}  // namespace ragdash
