/*
 * Checks the state that rendering code reads: the main camera and its viewport, colour tweens,
 * quality profiles and animator parameters. Each test starts its own engine, sets values through
 * the public calls and reads them back, often with numbers out of range to see what is kept
 * instead. Only the tween test depends on time, which it advances by stepping frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/scene/SceneObject.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraTweens.h"
#include "platform/render/RenderQuality.h"
#include "platform/ui/ColorTweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "support/EngineHarness.h"

namespace ragdash::platform {
namespace {

TEST(CameraTest, TheMainCameraIsTheTaggedOneAndItsViewportStaysOnScreen) {
  test::EngineHarness harness;
  harness.CreateObject("Minimap")->AddBehaviour<Camera>();
  // A camera without the tag does not count, even when it is the only one.
  EXPECT_EQ(Camera::Main(harness.Engine()), nullptr);
  SceneObject* main = harness.CreateObject("Main Camera");
  main->SetTag("MainCamera");
  auto* camera = main->AddBehaviour<Camera>();
  EXPECT_EQ(Camera::Main(harness.Engine()), camera);
  struct Case {
    // The rectangle is cut to the unit square and not shifted into it: x -0.5 with width 1 ends at
    // 0.5, so 0 to 0.5 remains. A start of NaN becomes 0.
    ViewportRect set, expected;
  } cases[] = {
      {{0.1f, 0.2f, 0.5f, 0.5f}, {0.1f, 0.2f, 0.5f, 0.5f}},
      {{-0.5f, 0, 1, 1}, {0, 0, 0.5f, 1}},
      {{0.5f, 0.5f, 2, 2}, {0.5f, 0.5f, 0.5f, 0.5f}},
      {{std::nanf(""), 0, 1, 1}, {0, 0, 1, 1}},
  };
  for (const auto& c : cases) {
    camera->SetRect(c.set);
    EXPECT_NEAR(camera->Rect().x, c.expected.x, 1e-6f);
    EXPECT_NEAR(camera->Rect().y, c.expected.y, 1e-6f);
    EXPECT_NEAR(camera->Rect().width, c.expected.width, 1e-6f);
    EXPECT_NEAR(camera->Rect().height, c.expected.height, 1e-6f);
  }
}

TEST(ColorTweenTest, CameraLabelAndImageColoursTween) {
  test::EngineHarness harness;
  SceneObject* o = harness.CreateObject("Thing");
  auto* camera = o->AddBehaviour<Camera>();
  auto* label = o->AddBehaviour<TextLabel>();
  auto* image = o->AddBehaviour<Image>();
  camera->SetBackgroundColor(Color::White());
  // Only this tween ignores the time scale, which is what tells it apart from the other two below.
  Tweens::BackgroundColor(*camera, Color::Black(), 1)->SetUnscaled().SetEase(Ease::Linear);
  Tweens::TextColor(*label, Color::Green(), 1)->SetEase(Ease::Linear);
  Tweens::ImageColor(*image, Color::Clear(), 1)->SetEase(Ease::Linear);
  harness.SetTimeScale(0);
  // Thirty frames make half a second, so the linear fade from white to black stands at 0.5.
  harness.Step(30);
  EXPECT_NEAR(camera->BackgroundColor().r, 0.5f, 1e-4f);  // real time runs on
  EXPECT_FLOAT_EQ(label->Color().r, 1);                   // scaled time stands
  harness.SetTimeScale(1);
  // The two scaled tweens start moving only now and need the full second of 60 frames.
  harness.Step(60);
  EXPECT_EQ(camera->BackgroundColor(), Color::Black());
  EXPECT_EQ(label->Color(), Color::Green());
  EXPECT_EQ(image->Color(), Color::Clear());
}

TEST(RenderQualityTest, ProfilesBecomeActiveByNameWithSaneNumbers) {
  test::EngineHarness harness;
  RenderQuality& quality = RenderQuality::Of(harness.Engine());
  quality.SetActive({"Low", 0.5f, 0, false, 10});
  EXPECT_EQ(quality.Active().name, "Low");
  // Each bad number is pulled into range by itself: scale -2 to 0.1, anti-aliasing 5 to 4, shadow
  // distance -1 to 0.
  quality.SetActive({"Broken", -2, 5, true, -1});
  EXPECT_FLOAT_EQ(quality.Active().renderScale, 0.1f);
  EXPECT_EQ(quality.Active().antiAliasing, 4);
  EXPECT_FLOAT_EQ(quality.Active().shadowDistance, 0);
  EXPECT_EQ(quality.History(), (std::vector<std::string>{"Low", "Broken"}));
  EXPECT_EQ(&RenderQuality::Of(harness.Engine()), &quality);
}

TEST(RenderQualityTest, TheDrawDistanceStaysBetweenTheNearRoadAndTheFarPlane) {
  struct Case {
    float given, kept;
  } cases[] = {{150, 150}, {0, 10}, {-40, 10}, {5000, 1000}, {INFINITY, 1000}, {NAN, 600}};
  test::EngineHarness harness;
  RenderQuality& quality = RenderQuality::Of(harness.Engine());
  for (const Case& c : cases) {
    RenderQualityProfile profile{"Custom"};
    profile.drawDistance = c.given;
    quality.SetActive(profile);
    EXPECT_FLOAT_EQ(quality.Active().drawDistance, c.kept) << c.given;
  }
}

TEST(AnimatorTest, TriggersStayUntilConsumedAndFloatsDefaultToZero) {
  test::EngineHarness harness;
  auto* animator = harness.CreateObject("Door")->AddBehaviour<Animator>();
  EXPECT_FLOAT_EQ(animator->GetFloat("Blend"), 0);
  animator->SetFloat("Blend", 2.5f);
  EXPECT_FLOAT_EQ(animator->GetFloat("Blend"), 2.5f);
  animator->SetTrigger("Open");
  // Setting a trigger twice does not queue it: one consume clears it, while the history keeps both
  // calls.
  animator->SetTrigger("Open");
  EXPECT_TRUE(animator->IsTriggerSet("Open"));
  EXPECT_TRUE(animator->ConsumeTrigger("Open"));
  EXPECT_FALSE(animator->ConsumeTrigger("Open"));
  EXPECT_EQ(animator->TriggerHistory().size(), 2u);
}

}  // namespace
}  // namespace ragdash::platform
