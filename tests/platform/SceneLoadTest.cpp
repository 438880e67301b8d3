/*
 * Runs scene loads through an EngineHarness and checks what they end, keep and leave behind.
 * LoadSceneAsync only asks for a load: the old scene stays active until the harness steps, and
 * that step either swaps scenes or marks the load failed. The fixture registers scene builders by
 * name and starts each test in "Menu", so the tests differ only in what they attach to the old
 * scene and which name they load next.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/Engine.h"
#include "platform/core/time/EngineSystem.h"
#include "platform/core/time/Task.h"
#include "platform/core/time/TaskRunner.h"
#include "platform/core/tween/Tweens.h"
#include "support/EngineHarness.h"

namespace ragdash::platform {
namespace {

// The loop has no exit of its own, so a task count of zero after a load can only mean that the
// load ended it.
class Looper : public Behaviour {
 public:
  int ticks = 0;
  Task Loop() {
    for (;;) {
      co_await NextFrame();
      ++ticks;
    }
  }
};

class SceneLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness.Engine().Scenes().Add("Menu", [](Scene& scene) { scene.CreateObject("MenuRoot"); });
    harness.Engine().Scenes().Add("Race", [](Scene& scene) { scene.CreateObject("RaceRoot"); });
    // Throws after creating an object, so the load fails with a scene already half built rather
    // than before any work.
    harness.Engine().Scenes().Add("Broken", [](Scene& scene) {
      scene.CreateObject("Half");
      throw std::runtime_error("bad scene data");
    });
    // A fatal failure here keeps the test body from running, so tests may rely on "Menu" being
    // active.
    ASSERT_TRUE(harness.Engine().LoadSceneNow("Menu"));
  }
  test::EngineHarness harness;
};

TEST_F(SceneLoadTest, LoadCompletesInALaterFrameAndEndsEverythingOfTheOldScene) {
  SceneObject* root = harness.Scene().Find("MenuRoot");
  auto* looper = root->AddBehaviour<Looper>();
  harness.Step();
  looper->StartTask(looper->Loop());
  auto tween = Tweens::Scale(*root, 3.0f, 10.0f);
  // After the load the raw root pointer must not be used; the Ref can still be asked, and tests
  // false once its object is gone.
  Ref<SceneObject> rootRef(root);

  auto load = harness.Engine().LoadSceneAsync("Race");
  EXPECT_FALSE(load->IsDone());
  EXPECT_EQ(harness.Engine().ActiveSceneName(), "Menu");
  harness.Step();
  EXPECT_TRUE(load->IsDone());
  EXPECT_FALSE(load->Failed());
  EXPECT_EQ(harness.Engine().ActiveSceneName(), "Race");
  EXPECT_FALSE(rootRef);
  EXPECT_NE(harness.Scene().Find("RaceRoot"), nullptr);
  EXPECT_EQ(harness.Engine().Tasks().Count(), 0u);
  EXPECT_FALSE(tween->IsActive());
}

// The engine's systems hear of a load just before it (the sound goes ahead of the long frame),
// while the old scene still runs, once for each load.
TEST_F(SceneLoadTest, SystemsHearOfALoadJustBeforeIt) {
  struct Hears : EngineSystem {
    std::vector<std::string> scenes;
    // Noting the active name at the moment of the call shows the order: "Menu" means the swap had
    // not happened yet.
    void OnSceneLoading(Engine& engine) override { scenes.push_back(engine.ActiveSceneName()); }
  };
  auto hears = std::make_shared<Hears>();
  harness.Engine().AddSystem(hears);
  harness.Step();
  EXPECT_TRUE(hears->scenes.empty());
  harness.Engine().LoadSceneAsync("Race");
  harness.Step();
  // A second step after the load would add another entry if systems were told more than once.
  harness.Step();
  EXPECT_EQ(hears->scenes, std::vector<std::string>{"Menu"});
}

TEST_F(SceneLoadTest, UnknownOrBrokenScenesFailAndLeaveTheRunningSceneAlone) {
  // Two ways to fail: a name with no builder, and a builder that throws. Both share one harness,
  // hence two errors at the end.
  for (const char* name : {"Nowhere", "Broken"}) {
    auto load = harness.Engine().LoadSceneAsync(name);
    harness.Step();
    EXPECT_TRUE(load->IsDone());
    EXPECT_TRUE(load->Failed()) << name;
    EXPECT_EQ(harness.Engine().ActiveSceneName(), "Menu");
    EXPECT_NE(harness.Scene().Find("MenuRoot"), nullptr);
  }
  EXPECT_EQ(harness.Log().Errors().size(), 2u);
}

TEST_F(SceneLoadTest, ObjectKeptAcrossLoadsSurvives) {
  SceneObject* keeper = harness.CreateObject("Keeper");
  harness.Engine().KeepAcrossLoads(*keeper);
  Ref<SceneObject> ref(keeper);
  harness.Engine().LoadSceneAsync("Race");
  harness.Step();
  EXPECT_TRUE(ref);
  EXPECT_EQ(&ref->GetScene(), &harness.Engine().PersistentScene());
}

class Ticker : public Behaviour {
 public:
  // Shared by all Tickers, so it sums their calls and must be reset before a frame is measured.
  static inline int frames = 0;
  void OnFrame() override { ++frames; }
};

// Each load of "Track" brings a hundred behaviours; the frame must walk only the loaded ones.
TEST_F(SceneLoadTest, UnloadedScenesLeaveNothingInTheRunningSet) {
  harness.Engine().Scenes().Add("Track", [](Scene& scene) {
    for (int i = 0; i < 100; ++i) scene.CreateObject("Cone" + std::to_string(i))->AddBehaviour<Ticker>();
  });
  auto load = [&](const char* name) {
    harness.Engine().LoadSceneAsync(name);
    harness.Step(2);
  };
  load("Track");
  // The baseline for the rounds below. Were old cones kept, six loads of "Track" would leave 600
  // Tickers instead of 100.
  const std::size_t oneLoad = harness.Engine().RunningBehaviourCount();
  for (int round = 0; round < 5; ++round) {
    load("Menu");
    load("Broken");  // a failed load leaves nothing behind either
    load("Track");
  }
  EXPECT_EQ(harness.Engine().RunningBehaviourCount(), oneLoad);
  Ticker::frames = 0;
  harness.Step();
  EXPECT_EQ(Ticker::frames, 100);
}

}  // namespace
}  // namespace ragdash::platform
