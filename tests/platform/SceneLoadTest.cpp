#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tweens.h"
#include "support/EngineHarness.h"

namespace ragdash::platform {
namespace {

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
    harness.Engine().Scenes().Add("Broken", [](Scene& scene) {
      scene.CreateObject("Half");
      throw std::runtime_error("bad scene data");
    });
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

TEST_F(SceneLoadTest, UnknownOrBrokenScenesFailAndLeaveTheRunningSceneAlone) {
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

}  // namespace
}  // namespace ragdash::platform
