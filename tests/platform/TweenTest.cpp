/*
 * Runs tweens and sequences on an engine stepped by whole frames, then reads the target's
 * transform or the tween's state. A step is 1/60 s, so a frame count divided by 60 gives the time
 * at which a value is expected. The tests cover easing, start and completion timing, sequence
 * layout, loops, competing tweens, destroyed targets and unscaled time.
 */
#include <gtest/gtest.h>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/tween/TweenRunner.h"
#include "platform/core/tween/Tweens.h"
#include "support/EngineHarness.h"

namespace ragdash::platform {
namespace {

// The harness must stay declared before the target, whose initializer already uses it.
class TweenTest : public ::testing::Test {
 protected:
  test::EngineHarness harness;
  SceneObject* target = harness.CreateObject("target");
  float ScaleX() const { return target->GetTransform().LocalScale().x; }
};

TEST_F(TweenTest, ValuesAtChosenTimesFollowTheEase) {
  struct Case {
    Ease ease;
    float from, to, duration;
    int frames;  // at 60 fps
    float expected;
  } cases[] = {
      {kDefaultEase, 0.8f, 1.0f, 0.5f, 15, 0.95f},  // ease-out quad at half time: 3/4 of the way
      {kDefaultEase, 0.8f, 1.0f, 0.5f, 30, 1.0f},
      {kDefaultEase, 0.8f, 1.0f, 0.5f, 60, 1.0f},   // stays at the end
      {Ease::Linear, 0.0f, 2.0f, 1.0f, 15, 0.5f},
      {Ease::InQuad, 0.0f, 1.0f, 1.0f, 30, 0.25f},
  };
  for (const auto& c : cases) {
    // A fresh engine for each case keeps earlier tweens and elapsed time out of the next one.
    test::EngineHarness h;
    SceneObject* o = h.CreateObject("o");
    Tweens::Scale(*o, c.to, c.duration)->From(Vector3{c.from, c.from, c.from}).SetEase(c.ease);
    h.Step(c.frames);
    EXPECT_NEAR(o->GetTransform().LocalScale().x, c.expected, 1e-4f) << c.frames << " frames";
  }
}

TEST_F(TweenTest, ATweenDoesNotMoveInTheFrameItWasStartedIn) {
  struct Starter : Behaviour {
    void OnFrame() override {
      // Without this guard each frame would start another tween, and the newest would take over
      // the scale.
      if (started) return;
      started = true;
      Tweens::Scale(Object(), 2.0f, 1.0f)->SetEase(Ease::Linear);
    }
    bool started = false;
  };
  target->AddBehaviour<Starter>();
  harness.Step(1);
  // Had the tween moved in its first frame, the scale would already be 1 + 1/60. The next 30
  // frames are then exactly half of its second.
  EXPECT_FLOAT_EQ(ScaleX(), 1.0f);
  harness.Step(30);
  EXPECT_NEAR(ScaleX(), 1.5f, 1e-4f);
}

TEST_F(TweenTest, SequenceInsertOffsetsAndPrependedIntervalPlaceTweens) {
  auto sequence = Tweens::NewSequence();
  auto grow = Tweens::Scale(*target, 2.0f, 0.2f);
  grow->SetEase(Ease::Linear);
  auto move = Tweens::LocalMove(*target, {10, 0, 0}, 0.1f);
  move->SetEase(Ease::Linear);
  // The prepended interval shifts what is already placed: the scale runs from 0.1 to 0.3 s, and
  // the move goes from 0.3 to 0.4 s, ending at 0.5 s.
  sequence->Append(grow).Insert(0.3f, move).PrependInterval(0.1f);
  EXPECT_FLOAT_EQ(sequence->Duration(), 0.5f);
  harness.Step(6);  // 0.1 s: the interval just ended
  EXPECT_NEAR(ScaleX(), 1.0f, 1e-4f);
  harness.Step(6);  // 0.2 s: half way through the scale
  EXPECT_NEAR(ScaleX(), 1.5f, 1e-4f);
  EXPECT_NEAR(target->GetTransform().LocalPosition().x, 0.0f, 1e-4f);
  harness.Step(21);  // 0.55 s: all done
  EXPECT_NEAR(ScaleX(), 2.0f, 1e-4f);
  EXPECT_NEAR(target->GetTransform().LocalPosition().x, 10.0f, 1e-4f);
  EXPECT_TRUE(sequence->IsComplete());
}

TEST_F(TweenTest, EndlessRestartLoopBeginsAgainFromTheStart) {
  auto tween = Tweens::Scale(*target, 2.0f, 0.5f);
  tween->SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
  int completions = 0;
  tween->OnComplete([&] { ++completions; });
  harness.Step(15);
  EXPECT_NEAR(ScaleX(), 1.5f, 1e-4f);
  harness.Step(30);  // 0.75 s: half way through the second cycle
  EXPECT_NEAR(ScaleX(), 1.5f, 1e-4f);
  // Ten more seconds are twenty more cycles, yet an endless tween neither ends nor reports
  // completion.
  harness.Step(600);
  EXPECT_TRUE(tween->IsActive());
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, YoyoLoopsComeBack) {
  auto tween = Tweens::Scale(*target, 2.0f, 0.5f);
  tween->SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  // At 0.75 s the second loop is half way back from 2 to 1; at 1 s it ends on the starting scale.
  harness.Step(45);
  EXPECT_NEAR(ScaleX(), 1.5f, 1e-4f);
  harness.Step(15);
  EXPECT_NEAR(ScaleX(), 1.0f, 1e-4f);
  EXPECT_TRUE(tween->IsComplete());
}

TEST_F(TweenTest, OverlappingTweensOnOnePropertyTheLaterStartedWins) {
  // Keeps the default ease on purpose of the check: a linear tween from 1 to 5 would also read 2
  // after 0.25 s, and the two could not be told apart.
  Tweens::Scale(*target, 5.0f, 1.0f);
  Tweens::Scale(*target, 3.0f, 0.5f)->From(Vector3::One()).SetEase(Ease::Linear);
  harness.Step(15);
  EXPECT_NEAR(ScaleX(), 2.0f, 1e-3f);  // the second one, linear from 1 to 3 at half time
}

TEST_F(TweenTest, ZeroLengthTweenAppliesAtOnceAndCompletesNextFrame) {
  bool completed = false;
  // The value is written during this call, but completion waits for the next step, so a callback
  // attached afterwards is still heard.
  auto tween = Tweens::Scale(*target, 4.0f, 0.0f);
  tween->OnComplete([&] { completed = true; });
  EXPECT_FLOAT_EQ(ScaleX(), 4.0f);
  harness.Step();
  EXPECT_TRUE(completed);
}

TEST_F(TweenTest, TweenOfADestroyedTargetIsDropped) {
  bool completed = false;
  auto tween = Tweens::Scale(*target, 2.0f, 0.5f);
  tween->OnComplete([&] { completed = true; });
  harness.Step(5);
  target->Destroy();
  // Sixty frames run well past the tween's 0.5 s, so one that had been kept would have completed
  // by now.
  harness.Step(60);
  EXPECT_FALSE(tween->IsActive());
  EXPECT_FALSE(completed);
  EXPECT_EQ(harness.Engine().Tweens().Count(), 0u);
}

TEST_F(TweenTest, RotationTakesTheShortestWay) {
  target->GetTransform().SetLocalEulerAngles({0, 0, 350});
  // From 350 to 10 the short way is 20 degrees through 0, which is where half time falls; the long
  // way would be at 180.
  Tweens::LocalRotate(*target, {0, 0, 10}, 0.5f)->SetEase(Ease::Linear);
  harness.Step(15);
  EXPECT_NEAR(target->GetTransform().LocalEulerAngles().z, 0.0f, 1e-2f);
}

TEST_F(TweenTest, SequenceCallbacksFireOnceAtTheirTime) {
  int calls = 0;
  auto sequence = Tweens::NewSequence();
  sequence->AppendInterval(0.2f).AppendCallback([&] { ++calls; });
  sequence->SetUnscaled();
  // With time scaled to zero, only an unscaled sequence still advances.
  harness.SetTimeScale(0);
  // The callback is due at 0.2 s, frame 12. Checking after 11 and 13 frames avoids depending on
  // rounding at the exact frame.
  harness.Step(11);
  EXPECT_EQ(calls, 0);
  harness.Step(2);
  EXPECT_EQ(calls, 1);
  harness.Step(20);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace ragdash::platform
