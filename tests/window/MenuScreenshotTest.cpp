#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/DataManager.h"
#include "frontend/CarShowroomManager.h"
#include "frontend/Settings.h"
#include "platform/core/time/Engine.h"
#include "platform/render/RenderQuality.h"
#include "support/EngineHarness.h"
#include "support/GameWorld.h"
#include "support/WindowCapture.h"

namespace ragdash {
namespace {

const std::string kAssets = RAGDASH_SOURCE_DIR "/assets";
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The menu is laid out for 1920x1080; the canvas scaler fits it to the window.
constexpr float kScale = kWidth / 1920.0f;

struct Rgb {
  int r, g, b;
};

Rgb At(const platform::Screenshot& shot, int x, int y) {
  std::uint32_t p = shot.PixelAt(x, y);
  return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF)};
}

// The buttons' authored orange, #F5821E.
bool IsButtonOrange(Rgb p) { return std::abs(p.r - 0xF5) <= 6 && std::abs(p.g - 0x82) <= 6 && std::abs(p.b - 0x1E) <= 6; }

// A point of the menu's layout (from the middle of the reference screen, y up) on the window
// (from the top-left corner, y down).
std::pair<int, int> OnScreen(float x, float y) {
  return {static_cast<int>(std::lround(kWidth / 2.0f + x * kScale)),
          static_cast<int>(std::lround(kHeight / 2.0f - y * kScale))};
}

// The real menu scene from assets/ in the game as GameSetup assembles it, on a fresh data
// directory (a first run), with silent sound and a remote document address that refuses, drawn
// in a 1280x720 window.
class MenuScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::HasDisplay()) GTEST_SKIP() << "no DISPLAY";
    world = std::make_unique<test::GameWorld>();
    platform::Engine& engine = harness().Engine();
    engine.SetScreenSize(kWidth, kHeight);
    ASSERT_TRUE(engine.LoadSceneNow("Menu")) << testing::PrintToString(harness().Log().Errors());
  }

  platform::Screenshot Capture(int frames) {
    platform::WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    std::string error;
    auto shot = test::CaptureWindowed(harness().Engine(), frames, options, &error);
    EXPECT_TRUE(shot) << error;
    if (shot && (shot->width != kWidth || shot->height != kHeight)) ADD_FAILURE() << "a high-density screen";
    return shot ? *shot : platform::Screenshot{};
  }

  test::EngineHarness& harness() { return world->harness; }

  std::unique_ptr<test::GameWorld> world;
};

TEST_F(MenuScreenshotTest, TheFirstRunShowsTheThreeGraphicsButtonsWhereTheSceneLaysThemOut) {
  const platform::Screenshot shot = Capture(120);  // two seconds: the choice screen has slid in
  ASSERT_EQ(shot.width, kWidth);
  // Each button's face above and below its label, and beside it, is the buttons' orange; the
  // buttons stand 500 apart and are 420x160 on the reference screen.
  for (float x : {-500.0f, 0.0f, 500.0f}) {
    for (auto [dx, dy] : std::vector<std::pair<float, float>>{{0, 60}, {0, -60}, {-180, 0}, {180, 0}}) {
      auto [px, py] = OnScreen(x + dx, dy);
      EXPECT_TRUE(IsButtonOrange(At(shot, px, py))) << "button at " << x << ", point " << px << "," << py;
    }
    // The label's white letters in the middle.
    int white = 0;
    auto [cx, cy] = OnScreen(x, 0);
    for (int y = cy - 20; y < cy + 20; ++y)
      for (int px = cx - 100; px < cx + 100; ++px)
        if (Rgb p = At(shot, px, y); p.r > 230 && p.g > 230 && p.b > 230) ++white;
    EXPECT_GT(white, 100) << "label of the button at " << x;
  }
  // Between the buttons, and above and below them, is the dark panel, not a button.
  for (auto [x, y] : std::vector<std::pair<float, float>>{{-250, 0}, {250, 0}, {0, 120}, {0, -120}, {-800, 0}, {800, 0}}) {
    auto [px, py] = OnScreen(x, y);
    EXPECT_FALSE(IsButtonOrange(At(shot, px, py))) << px << "," << py;
  }
}

// The car showroom shows a car in 3D; each authored preset draws it differently, while one
// preset drawn twice gives the same picture.
TEST_F(MenuScreenshotTest, TheMenusThreeGraphicsPresetsEachDrawTheShowroomDifferently) {
  Capture(120);
  Settings* menuSettings = Settings::instance.Get();
  ASSERT_NE(menuSettings, nullptr);
  menuSettings->SetGrahics(2);
  harness().StepSeconds(1.5);
  platform::SceneObject* cars = harness().Scene().Find("Canvas/MainMenu/CarsButton");
  ASSERT_NE(cars, nullptr);
  const platform::RectTransform* rect = cars->GetRectTransform();
  world->pointer.Tap(rect->ScreenMin() + rect->Size() * 0.5f);
  harness().StepSeconds(1.5);
  harness().SetTimeScale(0);  // the turntable stops, so only the quality changes the picture
  harness().StepSeconds(0.5);

  platform::RenderQuality& quality = platform::RenderQuality::Of(harness().Engine());
  std::vector<platform::Screenshot> shots;
  for (const platform::RenderQualityProfile* profile :
       {&menuSettings->lowGraphics, &menuSettings->mediumGraphics, &menuSettings->highGraphics, &menuSettings->lowGraphics}) {
    quality.SetActive(*profile);
    shots.push_back(Capture(2));
  }
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_TRUE(shots[0].rgba == shots[3].rgba) << "the showroom still moves";
  EXPECT_FALSE(shots[0].rgba == shots[1].rgba) << "Low and Medium look the same";
  EXPECT_FALSE(shots[1].rgba == shots[2].rgba) << "Medium and High look the same";
  EXPECT_FALSE(shots[0].rgba == shots[2].rgba) << "Low and High look the same";
}

// The showroom's first four cars are the four body styles, four shapes and not one box in four
// paints: the outline each draws over the empty stage differs from every other's by a good part
// of its area. Later cars may take a style again in other paints; each is on the stage.
TEST_F(MenuScreenshotTest, TheShowroomsCarsDifferInOutline) {
  Capture(120);
  Settings* menuSettings = Settings::instance.Get();
  ASSERT_NE(menuSettings, nullptr);
  menuSettings->SetGrahics(2);
  harness().StepSeconds(1.5);
  platform::SceneObject* button = harness().Scene().Find("Canvas/MainMenu/CarsButton");
  ASSERT_NE(button, nullptr);
  const platform::RectTransform* rect = button->GetRectTransform();
  world->pointer.Tap(rect->ScreenMin() + rect->Size() * 0.5f);
  harness().StepSeconds(1.5);
  harness().SetTimeScale(0);
  harness().StepSeconds(0.2);

  auto& cars = CarShowroomManager::instance->carModels;
  ASSERT_GE(cars.size(), 4u);
  const int count = static_cast<int>(cars.size());
  auto show = [&](int which) {
    for (int i = 0; i < count; ++i) cars[i]->SetActive(i == which);
    return Capture(2);
  };
  const platform::Screenshot stage = show(-1);
  std::vector<std::vector<bool>> outlines;
  for (int i = 0; i < count; ++i) {
    const platform::Screenshot shot = show(i);
    std::vector<bool> mask(static_cast<std::size_t>(kWidth) * kHeight);
    int area = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        Rgb a = At(stage, x, y), b = At(shot, x, y);
        bool covered = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
        mask[static_cast<std::size_t>(y) * kWidth + x] = covered;
        area += covered;
      }
    EXPECT_GT(area, kWidth * kHeight / 100) << "car " << i << " is not on the stage";
    outlines.push_back(std::move(mask));
  }
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) {
      int either = 0, one = 0;
      for (std::size_t k = 0; k < outlines[i].size(); ++k) {
        either += outlines[i][k] || outlines[j][k];
        one += outlines[i][k] != outlines[j][k];
      }
      EXPECT_GT(one * 100, either * 8) << "cars " << i << " and " << j << " share an outline";
    }
}

// Behind the main menu a circuit turns: two frames a few seconds apart differ in the 3D view
// round the buttons, which stay where they are.
TEST_F(MenuScreenshotTest, TheMainMenuHasATurningCircuitBehindIt) {
  Capture(120);
  Settings* menuSettings = Settings::instance.Get();
  ASSERT_NE(menuSettings, nullptr);
  menuSettings->SetGrahics(2);
  harness().StepSeconds(1.5);
  const platform::Screenshot before = Capture(2);
  harness().StepSeconds(4);
  const platform::Screenshot after = Capture(2);
  int moved = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) moved += before.PixelAt(x, y) != after.PixelAt(x, y);
  EXPECT_GT(moved, kWidth * kHeight / 200) << "the backdrop stands still";
  auto [cx, cy] = OnScreen(-420, 170);  // the Career button's face
  EXPECT_TRUE(IsButtonOrange(At(after, cx, cy - 40)));
}

}  // namespace
}  // namespace ragdash
