#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/LocalAdService.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/window/AdvertOverlay.h"
#include "support/EngineHarness.h"
#include "support/WindowCapture.h"

namespace ragdash {
namespace {

using namespace platform;

constexpr int kWidth = 640;
constexpr int kHeight = 360;

struct Rgb {
  int r, g, b;
};

// Unpacks a pixel with red in the top byte, then green and blue; the lowest byte is dropped.
// 0x1AE633FF gives 26, 230, 51.
Rgb At(const Screenshot& shot, int x, int y) {
  std::uint32_t p = shot.PixelAt(x, y);
  return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF)};
}

// Blue may go slightly higher than red and green, so a bluish black still counts as dark.
bool IsDark(Rgb p) { return p.r < 40 && p.g < 40 && p.b < 50; }

// Pixels of the region (from the top-left corner) that are near white.
int WhitePixelsIn(const Screenshot& shot, int x0, int y0, int x1, int y1) {
  int count = 0;
  // The right and bottom bounds are excluded, so the full width and height can be passed without
  // reading outside the picture.
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (Rgb p = At(shot, x, y); p.r > 200 && p.g > 200 && p.b > 200) ++count;
  return count;
}

// A bright green screen with the stand-in ad service: its advert is two real seconds long and
// ends as Skipped.
class AdvertOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp and keeps the test body from running, so ads is not used while
    // null.
    if (!test::HasDisplay()) GTEST_SKIP() << "no DISPLAY";
    AdServiceSettings settings;
    settings.defaults.seconds = 2;
    settings.defaults.result = ShowResult::Skipped;
    ads = LocalAdService::Install(harness.Engine(), settings);
    harness.LoadScene([](Scene& scene) {
      SceneObject* camera = scene.CreateObject("Main Camera");
      camera->SetTag(Camera::kMainCameraTag);
      camera->AddBehaviour<Camera>();
      SceneObject* screen = scene.CreateObject("Screen");
      RectTransform& rect = screen->AddRectTransform();
      // Anchors in opposite corners with no extra size stretch the image over the whole screen,
      // which lets the tests sample any corner.
      rect.SetAnchorMin({0, 0});
      rect.SetAnchorMax({1, 1});
      rect.SetSizeDelta({0, 0});
      // As bytes this is roughly 26, 230, 51, which meets the later checks for green above 200 and
      // red below 60.
      screen->AddBehaviour<Image>()->SetColor({0.1f, 0.9f, 0.2f, 1});
    });
  }

  Screenshot Capture(int frames) {
    WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    std::string error;
    auto shot = test::CaptureWindowed(harness.Engine(), frames, options, &error);
    // A fatal assertion cannot be used in a function that returns a value, so a failed capture is
    // recorded here and an empty picture is returned.
    EXPECT_TRUE(shot) << error;
    return shot ? *shot : Screenshot{};
  }

  test::EngineHarness harness;
  std::shared_ptr<LocalAdService> ads;
};

TEST_F(AdvertOverlayTest, TheAdvertCoversTheScreenWithItsPlacementAndCountdownUntilItsResult) {
  std::vector<ShowResult> results;
  ads->Show("rewardedVideo", [&](ShowResult result) { results.push_back(result); });
  ASSERT_TRUE(AdvertOverlay::Of(harness.Engine()));  // on screen from the call
  EXPECT_EQ(AdvertOverlay::Of(harness.Engine())->secondsLeft, 2);

  const Screenshot during = Capture(30);  // half a second in
  auto overlay = AdvertOverlay::Of(harness.Engine());
  ASSERT_TRUE(overlay);
  // After 0.5 of the 2 seconds, 1.5 remain; the countdown rounds up and so still reads 2.
  EXPECT_EQ(overlay->Lines(), (std::vector<std::string>{"Advert", "rewardedVideo", "Ends in 2"}));
  EXPECT_TRUE(results.empty());
  // Dark to the corners: the green game screen is hidden.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{5, 5}, {kWidth - 5, 5}, {5, kHeight - 5}, {kWidth - 5, kHeight - 5}})
    EXPECT_TRUE(IsDark(At(during, x, y))) << x << "," << y;
  // The white title in the upper middle, the countdown in the lower middle.
  EXPECT_GT(WhitePixelsIn(during, kWidth / 4, kHeight / 4, kWidth * 3 / 4, kHeight / 2), 200);
  // In pixels this is x 160 to 479 and y 216 to 287; the title region above spans y 90 to 179, so
  // the two do not overlap.
  EXPECT_GT(WhitePixelsIn(during, kWidth / 4, kHeight * 3 / 5, kWidth * 3 / 4, kHeight * 4 / 5), 50);

  // Together with the first 30 frames this makes 2.5 s, past the advert's 2 s.
  const Screenshot after = Capture(120);
  EXPECT_FALSE(AdvertOverlay::Of(harness.Engine()));
  // Comparing the whole list also proves that the callback ran just once.
  EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Skipped}));
  const Rgb screen = At(after, kWidth / 2, kHeight / 2);
  EXPECT_GT(screen.g, 200);
  EXPECT_LT(screen.r, 60);
}

TEST_F(AdvertOverlayTest, ARefusedAdvertShowsNothing) {
  // The service is already installed, so the change is made on its live settings. The caller still
  // gets a result, Failed, but no overlay appears.
  ads->Settings().defaults.ready = false;
  std::vector<ShowResult> results;
  ads->Show("video", [&](ShowResult result) { results.push_back(result); });
  const Screenshot shot = Capture(2);
  EXPECT_FALSE(AdvertOverlay::Of(harness.Engine()));
  EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Failed}));
  EXPECT_GT(At(shot, 5, 5).g, 200);
}

}  // namespace
}  // namespace ragdash
