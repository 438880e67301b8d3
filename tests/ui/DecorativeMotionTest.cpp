/*
 * Runs small looping and layout effects against a headless engine and compares them with values
 * worked out by hand: pulses, bobs, spins, a blend value, a light vector, a portrait layout and a
 * cropped viewport. The tests build a fresh harness, attach the behaviour, step whole frames and
 * read the result back from the transform, animator, shader globals or camera. A frame is 1/60 s
 * unless the harness is given another length, so frame counts stand for exact times. Stepping on
 * at time scale 0 shows whether an effect follows game time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/scene/SceneObject.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/ShaderGlobals.h"
#include "support/EngineHarness.h"
#include "ui/CameraCrop.h"
#include "ui/LoopAnimator.h"
#include "ui/Movers.h"
#include "ui/PortraitPlacement.h"
#include "ui/RandomAnimation.h"
#include "ui/RotateModel.h"
#include "ui/Spinner.h"
#include "ui/ToonLightDirection.h"

namespace ragdash {
namespace {

using platform::SceneObject;
using platform::Vector3;

// Members are initialised in declaration order, so the harness must stay first: the objects below
// are created through it. The animator sits on a different object from the button, so a test can
// switch off the runner without touching what it scales.
struct PulseFixture {
  test::EngineHarness harness;
  SceneObject* animatorObject = harness.CreateObject("MainMenuManager");
  LoopAnimator* animator = animatorObject->AddBehaviour<LoopAnimator>();
  SceneObject* button = harness.CreateObject("CareerButton");
  float Scale() const { return button->GetTransform().LocalScale().x; }
};

TEST(LoopAnimatorTest, TheDelayCountsRealTimeAndThePulseScaledTime) {
  PulseFixture f;
  f.harness.SetTimeScale(0);
  f.animator->LoopAnimateObject(f.button->GetTransform(), 0.2f);
  f.harness.StepSeconds(1);
  EXPECT_FLOAT_EQ(f.Scale(), 1);  // the pulse has started but stands still
  f.harness.SetTimeScale(1);
  f.harness.Step(15);  // 0.25 s into the growth
  // Growth takes 0.5 s and eases out: halfway, 1 - (1 - 0.5)^2 = 0.75 of the 0.07 is reached. Had
  // the delay counted scaled time, it would have used up 12 of these 15 frames.
  EXPECT_NEAR(f.Scale(), 1 + 0.07f * 0.75f, 1e-4f);
  f.harness.Step(15);
  EXPECT_NEAR(f.Scale(), 1.07f, 1e-4f);
  f.harness.Step(30);
  EXPECT_NEAR(f.Scale(), 1, 1e-4f);
  f.harness.Step(15);  // the next cycle grows again from 1
  EXPECT_NEAR(f.Scale(), 1 + 0.07f * 0.75f, 1e-4f);
}

TEST(LoopAnimatorTest, StartDelays) {
  struct Case {
    float delay;
    int framesToFirstGrowth;  // first frame whose scale is above 1, at 60 fps
  } cases[] = {{0, 1}, {0.1f, 7}, {0.2f, 13}};
  for (const auto& c : cases) {
    PulseFixture f;
    f.animator->LoopAnimateObject(f.button->GetTransform(), c.delay);
    int frames = 0;
    // Growth first shows one frame after the delay has run out: 0.1 s is 6 frames, so the seventh
    // is the first above 1. The cap of 100 turns a pulse that never starts into a failed check
    // instead of an endless loop.
    while (f.Scale() <= 1 && frames < 100) {
      f.harness.Step();
      ++frames;
    }
    EXPECT_EQ(frames, c.framesToFirstGrowth) << c.delay;
  }
}

TEST(LoopAnimatorTest, ThePulseDoesNotStartWhenItsRunnerIsSwitchedOffDuringTheDelay) {
  PulseFixture f;
  f.animator->LoopAnimateObject(f.button->GetTransform(), 0.2f);
  // Three frames are 0.05 s, well inside the 0.2 s delay, so the runner goes off while the pulse
  // is still waiting.
  f.harness.Step(3);
  f.animatorObject->SetActive(false);
  f.harness.StepSeconds(1);
  EXPECT_FLOAT_EQ(f.Scale(), 1);
}

TEST(LoopAnimatorTest, TwoPulsesOnOneButtonRunSideBySide) {
  PulseFixture f;
  f.animator->LoopAnimateObject(f.button->GetTransform(), 0);
  f.harness.Step(10);
  f.animator->LoopAnimateObject(f.button->GetTransform(), 0);
  f.harness.StepSeconds(3);
  float scale = f.Scale();
  EXPECT_GT(scale, 1);
  // The upper bound shows that the pulses do not compound: two full ones multiplied would reach
  // 1.07 * 1.07 = 1.1449.
  EXPECT_LE(scale, 1.07f + 1e-4f);
}

TEST(MoversTest, BobsAlternateDirectionAndFollowTheEase) {
  test::EngineHarness harness;
  std::vector<SceneObject*> props;
  Movers* movers = nullptr;
  harness.Engine().BuildBatch([&] {
    for (int i = 0; i < 3; ++i) {
      props.push_back(harness.CreateObject("Prop"));
      props.back()->GetTransform().SetLocalPosition({static_cast<float>(i), 0, 5});
    }
    movers = harness.CreateObject("Movers")->AddBehaviour<Movers>();
    for (auto* p : props) movers->transformsToMove.emplace_back(p);
  });
  harness.Step();  // first frame: the bobs are built
  // The outward move aims at 20 over 1.5 s but is cut off halfway, where its ease-out has covered
  // 0.75 * 20 = 15. The way back takes the other 45 frames with the same ease: after 22 of them (1
  // - 22/45)^2 = 0.26123 of the 15 is left, about 3.9.
  struct Sample {
    int frames;    // since the first frame, 60 fps; cycle 1.5 s with the default 3 s
    float offset;  // along z for the first object
  } samples[] = {
      {45, 15},                 // 0.75 s: three quarters of the way to +20
      {45 + 22, 15 * 0.26123f},  // into the move back: 1 - ease(22/45)
      {90, 0},                  // end of the cycle: home
      {135, 15},                // the next cycle repeats
  };
  int done = 0;
  for (const auto& s : samples) {
    // Sample frames count from one common start, so only the difference is stepped: 45, 22, 23,
    // then 45.
    harness.Step(s.frames - done);
    done = s.frames;
    for (int i = 0; i < 3; ++i) {
      float sign = i % 2 == 0 ? 1.0f : -1.0f;
      Vector3 p = props[i]->GetTransform().LocalPosition();
      // Offsets are taken from the authored z of 5, and odd objects mirror even ones. The x check
      // shows that the bob leaves the other axis at its authored value.
      EXPECT_NEAR(p.z - 5, sign * s.offset, 0.05f) << "object " << i << " at frame " << s.frames;
      EXPECT_FLOAT_EQ(p.x, static_cast<float>(i));
    }
  }
  harness.SetTimeScale(0);
  float z = props[0]->GetTransform().LocalPosition().z;
  // The first object is at offset 15 and about to turn back. Twenty running frames would bring it
  // to 15 * (25/45)^2, about 4.6, so an unchanged z means that the bob really stopped.
  harness.Step(20);
  EXPECT_FLOAT_EQ(props[0]->GetTransform().LocalPosition().z, z);
}

TEST(SpinnerTest, TurnRatesAndStandStillAtTimeScaleZero) {
  test::EngineHarness harness;
  SceneObject* spinning = harness.CreateObject("Wheel");
  auto* spinner = spinning->AddBehaviour<Spinner>();
  spinner->rotationAxis = {0, 0, 1};
  spinner->rotationSpeed = 3;  // 30 degrees per second
  SceneObject* model = harness.CreateObject("Car");
  model->GetTransform().SetLocalEulerAngles({0, 0, 90});  // own space: up is now world -x
  model->AddBehaviour<RotateModel>();                      // 40 degrees per second
  harness.Step(60);
  EXPECT_NEAR(spinning->GetTransform().LocalEulerAngles().z, 30, 1e-2f);
  Vector3 forward = model->GetTransform().Forward();
  // Turning 40 degrees about the model's own up axis.
  EXPECT_NEAR(forward.z, std::cos(40 * 3.14159265f / 180), 1e-3f);
  harness.SetTimeScale(0);
  harness.Step(60);
  EXPECT_NEAR(spinning->GetTransform().LocalEulerAngles().z, 30, 1e-2f);
  // One more second of turning would give cos 80, about 0.17, far outside the tolerance.
  EXPECT_NEAR(model->GetTransform().Forward().z, forward.z, 1e-5f);
}

TEST(RandomAnimationTest, BlendPingPongsOverTenSecondsOfGameTime) {
  test::EngineHarness harness(0.25);
  SceneObject* driver = harness.CreateObject("Driver");
  auto* animator = driver->AddBehaviour<platform::Animator>();
  driver->AddBehaviour<RandomAnimation>();
  // The blend rises by 1 per second to 5 and falls back to 0, which is 5 - |t mod 10 - 5|. Frame
  // 28 is 7 s, giving 5 - 2 = 3; frame 44 is 11 s, one second into the second round, giving 1.
  struct Sample {
    int frames;  // of 0.25 s
    float blend;
  } samples[] = {{8, 2}, {20, 5}, {28, 3}, {40, 0}, {44, 1}};
  int done = 0;
  for (const auto& s : samples) {
    harness.Step(s.frames - done);
    done = s.frames;
    EXPECT_NEAR(animator->GetFloat("Blend"), s.blend, 1e-4f) << s.frames;
  }
  harness.SetTimeScale(0);
  harness.Step(8);
  EXPECT_NEAR(animator->GetFloat("Blend"), 1, 1e-4f);
}

TEST(ToonLightDirectionTest, TheShaderGetsTheReverseOfTheLightsForward) {
  test::EngineHarness harness;
  SceneObject* light = harness.CreateObject("Light");
  light->GetTransform().SetLocalEulerAngles({0, 90, 0});  // forward is +x
  light->AddBehaviour<ToonLightDirection>();
  harness.Step();
  auto value = platform::ShaderGlobals::Of(harness.Engine()).GetVector("_LightDir");
  // The lookup gives an optional, so the test must stop here when nothing was published, before
  // the value is dereferenced below.
  ASSERT_TRUE(value.has_value());
  EXPECT_NEAR(value->x, -1, 1e-5f);
  EXPECT_NEAR(value->y, 0, 1e-5f);
  EXPECT_NEAR(value->z, 0, 1e-5f);
  EXPECT_FLOAT_EQ(value->w, 0);
}

// A plaque takes its portrait place and size when the screen turns taller than wide, and its
// authored ones back when it turns wide again; a portrait scale that is no size leaves it as it is.
TEST(PortraitPlacementTest, FollowsTheScreensShapeBothWays) {
  // Zero, negative and NaN scales are refused, so the authored 0.8 stays. The portrait position
  // applies all the same: each case expects y to go to -700 and back to -265.
  struct Case {
    float portraitScale;
    float expectedScale;
  } cases[] = {{2.5f, 2.5f}, {0, 0.8f}, {-1, 0.8f}, {NAN, 0.8f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.portraitScale);
    test::EngineHarness harness;
    harness.Engine().SetScreenSize(1280, 720);
    SceneObject* plaque = harness.CreateObject("Plaque");
    plaque->AddRectTransform().SetAnchoredPosition({0, -265});
    plaque->GetTransform().SetLocalScale({0.8f, 0.8f, 0.8f});
    auto* placement = plaque->AddBehaviour<PortraitPlacement>();
    placement->portraitPosition = {0, -700};
    placement->portraitScale = c.portraitScale;
    harness.Step();
    EXPECT_EQ(plaque->GetRectTransform()->AnchoredPosition().y, -265);
    harness.Engine().SetScreenSize(540, 960);
    harness.Step();
    EXPECT_EQ(plaque->GetRectTransform()->AnchoredPosition().y, -700);
    EXPECT_FLOAT_EQ(plaque->GetTransform().LocalScale().x, c.expectedScale);
    harness.Engine().SetScreenSize(1280, 720);
    harness.Step();
    EXPECT_EQ(plaque->GetRectTransform()->AnchoredPosition().y, -265);
    EXPECT_FLOAT_EQ(plaque->GetTransform().LocalScale().y, 0.8f);
  }
}

TEST(CameraCropTest, ViewportsForScreenShapes) {
  // The viewport is the centred part of the screen that keeps the wanted shape. 2160x1080 has
  // aspect 2, so 16:9 fills 1.7778 / 2 = 0.8889 of the width, with half of the rest on each side.
  // With maxAspect 2.4, 3840x1080 (3.556) is cut only to 2.4 / 3.556 = 0.675. A maxAspect of 0
  // holds wide screens to the target itself.
  struct Case {
    int width, height;
    platform::Vector2 target;
    platform::ViewportRect expected;
    float maxAspect = 0;
  } cases[] = {
      {1920, 1080, {16, 9}, {0, 0, 1, 1}},
      // Up to the widest shape filled whole; taller ones as without it.
      {2532, 1170, {16, 9}, {0, 0, 1, 1}, 2.4f},
      {3840, 1080, {16, 9}, {0.1625f, 0, 0.675f, 1}, 2.4f},
      {1440, 1080, {16, 9}, {0, 0.125f, 1, 0.75f}, 2.4f},
      {2160, 1080, {16, 9}, {0.0555556f, 0, 0.888889f, 1}},
      {1440, 1080, {16, 9}, {0, 0.125f, 1, 0.75f}},
      {1280, 720, {16, 9}, {0, 0, 1, 1}},
      {1080, 1080, {1, 1}, {0, 0, 1, 1}},
      {1920, 1080, {16, 0}, {0, 0, 1, 1}},  // not a shape: full view, with an error line
  };
  for (const auto& c : cases) {
    test::EngineHarness harness;
    harness.Engine().SetScreenSize(c.width, c.height);
    SceneObject* object = harness.CreateObject("Main Camera");
    auto* camera = object->AddBehaviour<platform::Camera>();
    auto* crop = object->AddBehaviour<CameraCrop>();
    crop->targetAspect = c.target;
    crop->maxAspect = c.maxAspect;
    harness.Step();
    const auto& r = camera->Rect();
    EXPECT_NEAR(r.x, c.expected.x, 1e-5f) << c.width << "x" << c.height;
    EXPECT_NEAR(r.y, c.expected.y, 1e-5f) << c.width << "x" << c.height;
    EXPECT_NEAR(r.width, c.expected.width, 1e-5f) << c.width << "x" << c.height;
    EXPECT_NEAR(r.height, c.expected.height, 1e-5f) << c.width << "x" << c.height;
    // An error is expected exactly when the target height is zero; valid shapes must log none.
    EXPECT_EQ(harness.Log().Errors().empty(), c.target.y != 0);
  }
}

// Each change of the screen's size (a window resized, full screen and back) is fitted on the
// next frame, without being asked.
TEST(CameraCropTest, EveryScreenChangeIsFollowed) {
  test::EngineHarness harness;
  SceneObject* object = harness.CreateObject("Main Camera");
  auto* camera = object->AddBehaviour<platform::Camera>();
  object->AddBehaviour<CameraCrop>();
  harness.Step();
  // One camera goes through all sizes, so a crop left over from the previous size would show. The
  // numbers rest on the component's default 16:9 target: 720x1280 has aspect 0.5625, and 0.5625 /
  // 1.7778 = 0.3164 of the height.
  const struct {
    int width, height;
    float viewportWidth, viewportHeight;
  } sizes[] = {{1440, 1080, 1, 0.75f}, {2560, 1080, 0.75f, 1}, {1920, 1080, 1, 1}, {720, 1280, 1, 0.31640625f}};
  for (const auto& size : sizes) {
    harness.Engine().SetScreenSize(size.width, size.height);
    harness.Step();
    EXPECT_NEAR(camera->Rect().width, size.viewportWidth, 1e-5f) << size.width << "x" << size.height;
    EXPECT_NEAR(camera->Rect().height, size.viewportHeight, 1e-5f) << size.width << "x" << size.height;
  }
}

}  // namespace
}  // namespace ragdash
