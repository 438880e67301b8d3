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
    // An accepted address must arrive once and unaltered; a refused one must not reach the opener
    // at all, so the return value alone is not enough.
    EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{}) << c.url;
  }

  fail = true;
  EXPECT_FALSE(services.OpenUrl("https://example.com/apps"));  // handed over; the system said no
  EXPECT_TRUE(harness.Log().Contains("Could not open \"https://example.com/apps\": no browser here"));
}

// A buzz rumbles the gamepads the game has open (SDL's virtual one here), for the time asked; a
// pad no longer open is left alone.
TEST(SdlSystemServicesTest, AVibrationRumblesTheOpenGamepads) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  struct Felt {
    int calls = 0;
    Uint16 low = 0, high = 0;
  } felt;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "rumble pad";
  desc.userdata = &felt;
  // SDL takes a plain function pointer here, so the lambda captures nothing and reaches the
  // counters through userdata; they must outlive the attached pad.
  desc.Rumble = [](void* userdata, Uint16 low, Uint16 high) {
    auto* f = static_cast<Felt*>(userdata);
    // A rumble's end arrives as a zero rumble.
    if (low == 0 && high == 0) return 0;
    ++f->calls;
    f->low = low;
    f->high = high;
    return 0;
  };
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_GameController* pad = SDL_GameControllerOpen(index);
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  SdlSystemServices services("com.example.ragdash", [](const char*) { return 0; });
  services.Vibrate(300);
  EXPECT_EQ(felt.calls, 1);
  EXPECT_GT(felt.low, 0);
  EXPECT_GT(felt.high, 0);
  services.Vibrate(0);
  services.Vibrate(-5);
  EXPECT_EQ(felt.calls, 1) << "no length, no buzz";
  // The pad is closed but stays attached until after the check, so a count still at 1 comes from
  // its being closed, not from its being gone.
  SDL_GameControllerClose(pad);
  services.Vibrate(300);
  EXPECT_EQ(felt.calls, 1) << "a pad the game let go of";
  SDL_JoystickDetachVirtual(index);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

using test::FrameProbe;

// The executable's assembly: a played window has the desktop open addresses, a screenshot run
// (like a headless one) only logs them.
TEST(SdlSystemServicesTest, APlayedWindowOpensAddressesWithTheDesktopAndAScreenshotRunDoesNot) {
  if (!test::HasDisplay()) GTEST_SKIP() << "no DISPLAY";
  // Each pass builds its own engine and data directory, so nothing the played run installed can
  // show up in the screenshot run.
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
        // The identifier is copied while the run lasts; afterwards the pointer is only compared
        // with null, never followed.
        if (during) identifier = during->ApplicationIdentifier();
        // Asks the played run to end, so that RunWindowed returns.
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
