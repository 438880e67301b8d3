/*
 * Checks how CanvasScaler fits a canvas laid out in reference units to screens of different sizes
 * and shapes. The first two tests build a canvas with elements anchored to its corners, call
 * Apply, and read the canvas scale and the corners' world positions in pixels. They set the
 * scaler's fields before Apply, which does the layout without a frame being stepped. The rest
 * calls the static helpers directly with unusual input.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/core/scene/SceneObject.h"
#include "platform/ui/CanvasScaler.h"
#include "support/EngineHarness.h"

namespace ragdash::platform {
namespace {

TEST(CanvasScalerTest, ReferenceLayoutFillsScreensOfEveryShape) {
  struct Case {
    int width, height;
    // 0 fits the width and 1 the height. On 2560x1080 that gives 2560 / 1920 = 4/3 or 1080 / 1080
    // = 1. At 1280x720 both ratios are 2/3, so the blend makes no difference.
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
    // Equal minimum and maximum anchors tie the element to one point, and the pivot in the same
    // corner makes its position the distance from the screen's top right.
    rect.SetAnchorMin({1, 1});
    rect.SetAnchorMax({1, 1});
    rect.SetPivot({1, 1});
    rect.SetAnchoredPosition({-100, -50});  // reference units
    auto* scaler = canvas->AddBehaviour<CanvasScaler>();
    scaler->matchWidthOrHeight = c.match;
    scaler->Apply();
    EXPECT_NEAR(canvas->GetTransform().LocalScale().x, c.scale, 1e-4f) << c.width << "x" << c.height;
    Vector3 p = rect.WorldPosition();
    // The offset scales with the canvas: at 1280x720 the point lies at 1280 - 100 * 2/3 = 1213.33
    // and 720 - 50 * 2/3 = 686.67, with y counted upwards.
    EXPECT_NEAR(p.x, c.width - 100 * c.scale, 1e-2f);
    EXPECT_NEAR(p.y, c.height - 50 * c.scale, 1e-2f);
  }
}

// Wider screens than the maximum aspect get a centred canvas of that shape; others the whole
// screen. Elements anchored to the canvas's corners follow it.
TEST(CanvasScalerTest, AMaximumAspectCentresACanvasOfThatShapeOnWiderScreens) {
  struct Case {
    int width, height;
    // For 3840x1080 the canvas is 1080 * 16/9 = 1920 wide, so it starts at (3840 - 1920) / 2 = 960
    // and ends at 2880. The scale comes from that width, 1920 / 1920 = 1, not from the screen's
    // 3840.
    float left, right, scale;  // canvas edges on the screen, in pixels
  } cases[] = {
      {1920, 1080, 0, 1920, 1},
      {3840, 1080, 960, 2880, 1},         // 32:9: a 16:9 canvas in the middle
      {2520, 1080, 300, 2220, 1},         // 21:9
      {1024, 768, 0, 1024, 1024 / 1920.0f},  // narrower: the whole screen, width fitted
      {720, 1280, 0, 720, 0.375f},
  };
  for (const auto& c : cases) {
    test::EngineHarness harness;
    harness.Engine().SetScreenSize(c.width, c.height);
    SceneObject* canvas = harness.CreateObject("Canvas");
    canvas->AddRectTransform();
    // Anchor and pivot share one corner and no offset is set, so the world position read later is
    // that corner of the canvas itself.
    auto corner = [&](const char* name, Vector2 anchor) {
      RectTransform& rect = harness.CreateObject(name, canvas)->AddRectTransform();
      rect.SetAnchorMin(anchor);
      rect.SetAnchorMax(anchor);
      rect.SetPivot(anchor);
      return &rect;
    };
    RectTransform* bottomLeft = corner("BottomLeft", {0, 0});
    RectTransform* topRight = corner("TopRight", {1, 1});
    auto* scaler = canvas->AddBehaviour<CanvasScaler>();
    scaler->matchWidthOrHeight = 0;
    scaler->maxAspect = 16.0f / 9.0f;
    scaler->Apply();
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_NEAR(canvas->GetTransform().LocalScale().x, c.scale, 1e-4f);
    EXPECT_NEAR(bottomLeft->WorldPosition().x, c.left, 1e-2f);
    EXPECT_NEAR(bottomLeft->WorldPosition().y, 0, 1e-2f);
    EXPECT_NEAR(topRight->WorldPosition().x, c.right, 1e-2f);
    EXPECT_NEAR(topRight->WorldPosition().y, c.height, 1e-2f);
  }
  Vector2 min, size;
  // Zero, a negative number and NaN all mean no limit, so the area is the whole screen from its
  // origin. NaN needs its own case because each ordered comparison with it is false.
  for (float none : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    CanvasScaler::AreaFor({3840, 1080}, none, min, size);
    EXPECT_EQ(min, (Vector2{0, 0}));
    EXPECT_EQ(size, (Vector2{3840, 1080}));
  }
}

TEST(CanvasScalerTest, DegenerateSizesKeepScaleOne) {
  // A zero in either size leaves no usable ratio, and the fallback of 1 keeps a zero or infinite
  // scale out of the layout.
  EXPECT_FLOAT_EQ(CanvasScaler::ScaleFor({0, 720}, {1920, 1080}, 0.5f), 1.0f);
  EXPECT_FLOAT_EQ(CanvasScaler::ScaleFor({1280, 720}, {0, 0}, 0.5f), 1.0f);
}

}  // namespace
}  // namespace ragdash::platform
