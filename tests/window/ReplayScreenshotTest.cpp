#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/DataManager.h"
#include "data/RaceInfo.h"
#include "platform/core/time/Engine.h"
#include "race/CrashReplay.h"
#include "race/RaceOverPanel.h"
#include "support/GameWorld.h"
#include "support/WindowCapture.h"

namespace ragdash {
namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 540;

struct Rgb {
  int r, g, b;
};

Rgb At(const platform::Screenshot& shot, int x, int y) {
  std::uint32_t p = shot.PixelAt(x, y);
  return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF)};
}

// The Harbour's sky, from #8EC9F0 at the horizon to #3F86D0 overhead, which both its cameras draw
// behind the scene.
bool IsSky(Rgb p) {
  auto within = [](int v, int low, int high) { return v >= low - 8 && v <= high + 8; };
  return within(p.r, 0x3F, 0x8E) && within(p.g, 0x86, 0xC9) && within(p.b, 0xD0, 0xF0);
}

platform::Screenshot Capture(platform::Engine& engine) {
  platform::WindowOptions options;
  options.width = kWidth;
  options.height = kHeight;
  std::string error;
  auto shot = test::CaptureWindowed(engine, 2, options, &error);
  EXPECT_TRUE(shot) << error;
  return shot ? *shot : platform::Screenshot{};
}

// After the race-over panel has faded the race camera to black, the replay draws the race again
// from its own camera under the Harbour's sky, and the panel comes back over the black after it.
TEST(ReplayScreenshotTest, TheReplayDrawsTheRaceFromItsOwnCameraOverTheRaceOverScreen) {
  if (!test::HasDisplay()) GTEST_SKIP() << "no DISPLAY";
  test::GameWorld world;
  DataManager::Of(world.Engine()).SetGraphics(SelectedGraphics::Low);
  DataManager::Of(world.Engine()).SetInputTypeSelected(true);
  DataManager::Of(world.Engine()).SetSelectedInputType(InputType::Buttons);
  DataManager::Of(world.Engine()).SaveCurrentRaceInfo(
      RaceInfo("Harbour", 2, 5, "Race_Harbour", std::nullopt, RaceMode::Circuit, Reward(500, 0), false));
  world.Engine().SetScreenSize(kWidth, kHeight);
  world.Load("Race_Harbour");
  world.harness.StepSeconds(6);
  world.Engine().FindBehaviours<RaceOverPanel>().front()->ShowPanel();
  world.harness.StepSeconds(2);  // the panel is up and the background black

  const platform::Screenshot over = Capture(world.Engine());
  ASSERT_EQ(over.width, kWidth);
  EXPECT_FALSE(IsSky(At(over, 4, 4))) << "the race-over screen has no sky";

  CrashReplay& replay = *world.Engine().FindBehaviours<CrashReplay>().front();
  replay.Hold(2.5f);
  world.harness.StepSeconds(1);  // the panel has slid away
  const platform::Screenshot during = Capture(world.Engine());
  ASSERT_EQ(during.width, kWidth);
  EXPECT_TRUE(IsSky(At(during, 4, 4))) << "the replay camera's sky at the top";
  int sky = 0;
  for (int x = 0; x < kWidth; x += 8)
    if (IsSky(At(during, x, 10))) ++sky;
  EXPECT_GT(sky, kWidth / 8 * 9 / 10) << "no panel over the replay";

  replay.StopPlayback();
  world.harness.StepSeconds(1);
  const platform::Screenshot after = Capture(world.Engine());
  EXPECT_FALSE(IsSky(At(after, 4, 4))) << "back on the race-over screen";
}

}  // namespace
}  // namespace ragdash
