#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasScaler.h"
#include "support/EngineHarness.h"

namespace ragdash::platform {
namespace {

TEST(CanvasScalerTest, ReferenceLayoutFillsScreensOfEveryShape) {
  struct Case {
    int width, height;
    float match;
    float scale;
  } cases[] = {
      {1920, 1080, 0.5f, 1.0f},
      {1280, 720, 0.5f, 2.0f / 3.0f},
      {2560, 1080, 1.0f, 1.0f},     // wide phone, matching height
      {2560, 1080, 0.0f, 4.0f / 3.0f},
      {1024, 768, 0.0f, 1024.0f / 1920.0f},
  };
  for (const auto& c : cases) {
    test::EngineHarness harness;
    harness.Engine().SetScreenSize(c.width, c.height);
    SceneObject* canvas = harness.CreateObject("Canvas");
    canvas->AddRectTransform();
    SceneObject* corner = harness.CreateObject("TopRight", canvas);
    RectTransform& rect = corner->AddRectTransform();
    rect.SetAnchorMin({1, 1});
    rect.SetAnchorMax({1, 1});
    rect.SetPivot({1, 1});
    rect.SetAnchoredPosition({-100, -50});  // reference units
    auto* scaler = canvas->AddBehaviour<CanvasScaler>();
    scaler->matchWidthOrHeight = c.match;
    scaler->Apply();
    EXPECT_NEAR(canvas->GetTransform().LocalScale().x, c.scale, 1e-4f) << c.width << "x" << c.height;
    Vector3 p = rect.WorldPosition();
    EXPECT_NEAR(p.x, c.width - 100 * c.scale, 1e-2f);
    EXPECT_NEAR(p.y, c.height - 50 * c.scale, 1e-2f);
  }
}

TEST(CanvasScalerTest, DegenerateSizesKeepScaleOne) {
  EXPECT_FLOAT_EQ(CanvasScaler::ScaleFor({0, 720}, {1920, 1080}, 0.5f), 1.0f);
  EXPECT_FLOAT_EQ(CanvasScaler::ScaleFor({1280, 720}, {0, 0}, 0.5f), 1.0f);
}

}  // namespace
}  // namespace ragdash::platform
