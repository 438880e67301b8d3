/*
 * Exercises coroutine tasks that a behaviour starts and that the harness drives frame by frame.
 * The coroutines append to a shared log or bump a counter as they pass their waits. A test starts
 * one with StartTask, advances time with Step or StepSeconds, then reads the log and the returned
 * handle to see how far the task got.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/Task.h"
#include "platform/core/time/TaskRunner.h"
#include "platform/core/tween/Tweens.h"
#include "support/AllocationCounter.h"
#include "support/EngineHarness.h"

namespace ragdash::platform {
namespace {

class Worker : public Behaviour {
 public:
  std::vector<std::string> log;

  // Logs on both sides of the wait, so a log of one entry means still waiting and two means
  // finished.
  Task Scaled(float seconds) {
    log.push_back("scaled start");
    co_await WaitSeconds(seconds);
    log.push_back("scaled done");
  }
  Task Real(float seconds) {
    log.push_back("real start");
    co_await WaitRealSeconds(seconds);
    log.push_back("real done");
  }
  // Each tick follows a wait, so nothing is logged at the start and n ticks take n frames.
  Task Frames(int n) {
    for (int i = 0; i < n; ++i) {
      co_await NextFrame();
      log.push_back("tick");
    }
  }
  Task Child() {
    co_await WaitSeconds(0.1f);
    log.push_back("child done");
  }
  Task Parent() {
    log.push_back("parent start");
    co_await Child();
    log.push_back("parent done");
  }
  Task Until(std::function<bool()> condition) {
    co_await WaitUntil(std::move(condition));
    log.push_back("until done");
  }
  // Cycles through all three clock waits; pulses goes up only after a whole round.
  Task Pulse() {
    for (;;) {
      co_await WaitSeconds(0.05f);
      co_await WaitRealSeconds(0.05f);
      co_await NextFrame();
      ++pulses;
    }
  }
  int pulses = 0;
  // Waits first so that the throw happens during a later frame and not inside StartTask.
  Task Failing() {
    co_await NextFrame();
    throw std::runtime_error("task broke");
  }
};

class TaskTest : public ::testing::Test {
 protected:
  test::EngineHarness harness;
  Worker* worker = nullptr;
  // One frame passes before each test body, so the frame counts in the tests start after it.
  void SetUp() override {
    worker = harness.CreateObject("Worker")->AddBehaviour<Worker>();
    harness.Step();
  }
  bool Has(const std::string& entry) const {
    return std::find(worker->log.begin(), worker->log.end(), entry) != worker->log.end();
  }
};

TEST_F(TaskTest, StartingRunsSynchronouslyToTheFirstWait) {
  worker->StartTask(worker->Scaled(0.5f));
  EXPECT_EQ(worker->log, std::vector<std::string>{"scaled start"});
}

TEST_F(TaskTest, WaitsEndOnTheFrameTheirTimeIsReached) {
  struct Case {
    bool real;
    float seconds;
    // For example, 0.24 s * 60 = 14.4 frames, so the wait is still pending after 14 and ends on
    // the 15th; 0.5 s is exactly 30, pending after 29.
    int framesBefore;  // at 60 fps: still waiting after these frames, done one frame later
  } cases[] = {{false, 0.5f, 29}, {true, 0.5f, 29}, {false, 0.1f, 5}, {true, 0.24f, 14}};
  for (const auto& c : cases) {
    worker->log.clear();
    worker->StartTask(c.real ? worker->Real(c.seconds) : worker->Scaled(c.seconds));
    harness.Step(c.framesBefore);
    EXPECT_EQ(worker->log.size(), 1u) << c.seconds;
    harness.Step();
    EXPECT_EQ(worker->log.size(), 2u) << c.seconds;
  }
}

TEST_F(TaskTest, WaitUntilChecksItsConditionFromTheNextFrameAndAnEmptyOneNeverEnds) {
  int checks = 0;
  bool open = false;
  // The lambda holds references to locals, which is fine because the task finishes inside this
  // test.
  worker->StartTask(worker->Until([&] {
    ++checks;
    return open;
  }));
  EXPECT_EQ(checks, 0);
  harness.Step(3);
  EXPECT_EQ(checks, 3);
  EXPECT_FALSE(Has("until done"));
  open = true;
  harness.Step();
  EXPECT_TRUE(Has("until done"));
  EXPECT_EQ(checks, 4);

  // Without this, the entry from the first half would make the last Has check fail.
  worker->log.clear();
  auto never = worker->StartTask(worker->Until(nullptr));
  harness.Step(5);
  EXPECT_TRUE(never.IsRunning());
  EXPECT_FALSE(Has("until done"));
}

TEST_F(TaskTest, ATaskWaitingOnTheClocksFrameAfterFrameAllocatesNothing) {
  if (!test::AllocationsCounted()) GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
  worker->StartTask(worker->Pulse());
  // Allocations from starting the task and from its first frames fall outside the measured
  // stretch.
  harness.Step(10);
  const auto allocations = test::AllocationsDuring([&] { harness.Step(120); });
  // Shows the task really kept looping; a stalled one would also allocate nothing.
  EXPECT_GT(worker->pulses, 10);
  EXPECT_EQ(allocations, 0u);
}

TEST_F(TaskTest, TimeScaleZeroHoldsScaledWaitsWhileRealWaitsAndUnscaledTweensGoOn) {
  SceneObject* panel = harness.CreateObject("panel");
  worker->StartTask(worker->Scaled(0.2f));
  worker->StartTask(worker->Real(0.2f));
  auto tween = Tweens::Scale(*panel, 2.0f, 0.2f);
  tween->SetUnscaled();
  auto scaledTween = Tweens::Scale(*harness.CreateObject("other"), 2.0f, 0.2f);
  harness.SetTimeScale(0);
  harness.StepSeconds(1.0);
  EXPECT_TRUE(Has("real done"));
  EXPECT_FALSE(Has("scaled done"));
  EXPECT_FLOAT_EQ(panel->GetTransform().LocalScale().x, 2.0f);
  EXPECT_FALSE(scaledTween->IsComplete());
  harness.SetTimeScale(1);
  // 0.25 s covers the full 0.2 s wait, since no scaled time built up during the pause.
  harness.StepSeconds(0.25);
  EXPECT_TRUE(Has("scaled done"));
}

TEST_F(TaskTest, DeactivatingTheObjectStopsTasksButDisablingTheBehaviourDoesNot) {
  worker->StartTask(worker->Frames(100));
  harness.Step(2);
  worker->SetEnabled(false);
  harness.Step(2);
  // Two ticks while enabled plus two while disabled.
  EXPECT_EQ(std::count(worker->log.begin(), worker->log.end(), "tick"), 4);
  worker->SetEnabled(true);
  worker->Object().SetActive(false);
  harness.Step(2);
  worker->Object().SetActive(true);
  harness.Step(2);
  // Still 4 after reactivation: the task was ended, not paused.
  EXPECT_EQ(std::count(worker->log.begin(), worker->log.end(), "tick"), 4);
  EXPECT_EQ(harness.Engine().Tasks().Count(), 0u);
}

TEST_F(TaskTest, TasksEndWithTheirOwnerAndOnStopAll) {
  auto first = worker->StartTask(worker->Frames(100));
  auto second = worker->StartTask(worker->Scaled(10));
  EXPECT_TRUE(first.IsRunning() && second.IsRunning());
  worker->StopAllTasks();
  EXPECT_FALSE(first.IsRunning() || second.IsRunning());

  auto third = worker->StartTask(worker->Frames(100));
  worker->Object().Destroy();
  harness.Step();
  // Only the handle is used after Destroy; worker must not be touched from here on.
  EXPECT_FALSE(third.IsRunning());
}

TEST_F(TaskTest, SeveralTasksOfOneOwnerRunSideBySide) {
  worker->StartTask(worker->Scaled(0.1f));
  worker->StartTask(worker->Frames(3));
  harness.StepSeconds(0.2);
  EXPECT_TRUE(Has("scaled done"));
  EXPECT_EQ(std::count(worker->log.begin(), worker->log.end(), "tick"), 3);
}

TEST_F(TaskTest, AwaitingATaskRunsItAsAChild) {
  worker->StartTask(worker->Parent());
  EXPECT_EQ(worker->log, std::vector<std::string>{"parent start"});
  harness.StepSeconds(0.2);
  // The extra parentheses keep the macro from splitting the list at its commas.
  EXPECT_EQ(worker->log, (std::vector<std::string>{"parent start", "child done", "parent done"}));
}

TEST_F(TaskTest, ExceptionEndsOnlyThatTaskAndIsLogged) {
  auto failing = worker->StartTask(worker->Failing());
  auto other = worker->StartTask(worker->Frames(3));
  // The failing task throws on the first of these frames; the other needs all three, so its ticks
  // show the runner carried on.
  harness.Step(3);
  EXPECT_FALSE(failing.IsRunning());
  EXPECT_EQ(std::count(worker->log.begin(), worker->log.end(), "tick"), 3);
  EXPECT_TRUE(harness.Log().Contains("task broke"));
  // The log also names the owning object, in quotes, as created in SetUp.
  EXPECT_TRUE(harness.Log().Contains("\"Worker\""));
}

TEST_F(TaskTest, TaskOnAnInactiveObjectIsRefused) {
  worker->Object().SetActive(false);
  // A refused start still returns a handle that can be queried, and an error is logged.
  auto handle = worker->StartTask(worker->Frames(1));
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_TRUE(worker->log.empty());
  EXPECT_FALSE(harness.Log().Errors().empty());
}

}  // namespace
}  // namespace ragdash::platform
