/*
 * Checks when a Behaviour's hooks run and in what order, by stepping a small engine frame by frame
 * and comparing the recorded calls with an expected list. Recorder writes each hook it receives
 * into the global g_calls, which the tests clear once setup calls no longer matter. Manager and
 * Thrower cover a static reference that outlives its scene and a hook that throws. HooksTest gives
 * each test its own engine harness, while behaviours declared inside a test cover cases needed
 * only there.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "support/EngineHarness.h"

namespace ragdash::platform {
namespace {

std::vector<std::string> g_calls;

// Pushes "<label>.<hook>" for each hook it gets, so one list shows the order across several
// objects as well as within one.
class Recorder : public Behaviour {
 public:
  std::string label;
  explicit Recorder(std::string l = "r") : label(std::move(l)) {}

 protected:
  void OnCreate() override { g_calls.push_back(label + ".create"); }
  void OnEnabled() override { g_calls.push_back(label + ".enable"); }
  void OnDisabled() override { g_calls.push_back(label + ".disable"); }
  void OnFirstFrame() override { g_calls.push_back(label + ".first"); }
  void OnFrame() override { g_calls.push_back(label + ".frame"); }
  void OnLateFrame() override { g_calls.push_back(label + ".late"); }
  void OnPhysicsStep() override { g_calls.push_back(label + ".physics"); }
  void OnDestroyed() override { g_calls.push_back(label + ".destroyed"); }
};

// Keeps the first live instance. The test on Ref matters here: once the old target is gone the
// reference reads empty, and the next Manager created can take the place.
class Manager : public Behaviour {
 public:
  static Ref<Manager> instance;

 protected:
  void OnCreate() override {
    if (!instance) instance = this;
  }
};
Ref<Manager> Manager::instance;

class Thrower : public Behaviour {
 public:
  // Counted before the throw, so it gives the number of calls made, not of calls that finished.
  int frames = 0;

 protected:
  void OnFrame() override {
    ++frames;
    throw std::runtime_error("boom");
  }
};

class HooksTest : public ::testing::Test {
 protected:
  // g_calls is global and outlives the fixture, so entries from an earlier test have to be dropped
  // here.
  void SetUp() override { g_calls.clear(); }
  test::EngineHarness harness;
};

// Creation goes object by object, with create and enable together, whereas a frame goes hook by
// hook: first for all objects, then frame for all, then late for all.
TEST_F(HooksTest, CreationHooksOfASceneRunBeforeAnyFirstFrameHook) {
  harness.LoadScene([](Scene& scene) {
    scene.CreateObject("a")->AddBehaviour<Recorder>("a");
    scene.CreateObject("b")->AddBehaviour<Recorder>("b");
  });
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.create", "a.enable", "b.create", "b.enable"}));
  g_calls.clear();
  harness.Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.first", "b.first", "a.frame", "b.frame", "a.late", "b.late"}));
}

TEST_F(HooksTest, InactiveObjectGetsItsHooksWhenFirstActivated) {
  SceneObject* object = nullptr;
  harness.LoadScene([&](Scene& scene) {
    object = scene.CreateObject("hidden");
    // Switched off before the behaviour is added. In the other order the create and enable hooks
    // would run straight away.
    object->SetActive(false);
    object->AddBehaviour<Recorder>("h");
  });
  harness.Step(2);
  EXPECT_TRUE(g_calls.empty());
  object->SetActive(true);
  // Both hooks have run by the time SetActive returns, as no Step lies between. The first-frame
  // hook still waits for the next Step.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"h.create", "h.enable"}));
  g_calls.clear();
  harness.Step();
  // Whether a physics step falls into this frame depends on the time accumulated so far, which is
  // not what is tested here.
  std::erase(g_calls, "h.physics");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"h.first", "h.frame", "h.late"}));
}

// Hooks follow the effective state, which needs both the behaviour enabled and the whole parent
// chain active. Only a change of that combined state sends one, so four calls give two hooks.
TEST_F(HooksTest, EnableDisableAndDeactivateSendTheMatchingHooks) {
  SceneObject* parent = harness.CreateObject("parent");
  SceneObject* child = harness.CreateObject("child", parent);
  auto* recorder = child->AddBehaviour<Recorder>("c");
  harness.Step();
  g_calls.clear();

  recorder->SetEnabled(false);
  // Already disabled, so losing the active parent sends no second disable hook.
  parent->SetActive(false);
  recorder->SetEnabled(true);  // still inactive through the parent: no hook
  parent->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c.disable", "c.enable"}));
}

// The expected counts correspond to a physics step of 0.02 s of scaled time: two frames of 0.05 s
// make 0.1 s and so 5 steps, and ten frames of 0.02 s at half speed also make 0.1 s and 5 steps.
TEST_F(HooksTest, PhysicsStepsFollowTheAccumulatedScaledTime) {
  harness.CreateObject("p")->AddBehaviour<Recorder>("p");
  auto physicsSteps = [] {
    return std::count(g_calls.begin(), g_calls.end(), std::string("p.physics"));
  };
  struct Case {
    double delta;
    float scale;
    int frames;
    long expectedSteps;
  } cases[] = {
      {0.02, 1, 5, 5},      // one step a frame
      {1.0 / 60, 1, 60, 50}, // 1 s of frames: 50 steps
      {0.05, 1, 2, 5},      // 2.5 steps a frame: the remainder carries over
      {0.02, 0, 10, 0},     // paused: no physics
      {0.02, 0.5f, 10, 5},
  };
  for (const auto& c : cases) {
    // A fresh engine for each case, so no time left over from one case counts in the next. The
    // fixture's own harness is not stepped in this test, so its "p", which has the same label,
    // adds no physics calls.
    test::EngineHarness h(c.delta);
    h.CreateObject("p")->AddBehaviour<Recorder>("p");
    h.Step();  // first frame
    h.SetTimeScale(c.scale);
    g_calls.clear();
    h.Step(c.frames);
    EXPECT_EQ(physicsSteps(), c.expectedSteps) << "delta " << c.delta << " scale " << c.scale;
  }
}

// A Ref follows the life of its target rather than holding a plain address, and a Ref to the base
// type made from a derived one empties together with it.
TEST_F(HooksTest, ReferencesReadEmptyOnceTheTargetIsDestroyedOrItsSceneUnloaded) {
  SceneObject* object = harness.CreateObject("target");
  auto* recorder = object->AddBehaviour<Recorder>("t");
  Ref<SceneObject> objectRef(object);
  Ref<Recorder> behaviourRef(recorder);
  Ref<Behaviour> baseRef = behaviourRef;
  EXPECT_TRUE(objectRef && behaviourRef && baseRef);
  object->Destroy();
  // Read with no Step in between: the references are empty as soon as Destroy returns, not at the
  // end of the frame.
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(behaviourRef);
  EXPECT_FALSE(baseRef);
  // Going through an empty Ref throws instead of touching a dead object.
  EXPECT_THROW(behaviourRef->label, NullReference);
  EXPECT_EQ(g_calls.back(), "t.destroyed");

  Ref<SceneObject> inScene(harness.CreateObject("other"));
  // Loading "Next" replaces the current scene, so the object goes without a Destroy call of its
  // own.
  harness.LoadScene([](Scene&) {}, "Next");
  EXPECT_FALSE(inScene);
}

TEST_F(HooksTest, StaticInstanceIsTakenOverByTheNextScenesManager) {
  Manager* first = nullptr;
  harness.LoadScene([&](Scene& scene) {
    first = scene.CreateObject("m1")->AddBehaviour<Manager>();
    scene.CreateObject("m2")->AddBehaviour<Manager>();  // second in the same scene: ignored
  });
  EXPECT_EQ(Manager::instance.Get(), first);
  Manager* next = nullptr;
  // The reference to the first scene's manager must already read empty when this one's OnCreate
  // runs. Otherwise the new manager would leave the slot alone, as "m2" did.
  harness.LoadScene([&](Scene& scene) { next = scene.CreateObject("m")->AddBehaviour<Manager>(); }, "Next");
  EXPECT_EQ(Manager::instance.Get(), next);
}

TEST_F(HooksTest, ExceptionInAHookIsLoggedWithObjectAndBehaviourAndTheFrameGoesOn) {
  // Created before the recorder, so its exception comes first in each frame and would cut off
  // "after" if it were not caught for each hook.
  auto* thrower = harness.CreateObject("Bomb")->AddBehaviour<Thrower>();
  harness.CreateObject("after")->AddBehaviour<Recorder>("after");
  harness.Step(3);
  // A behaviour that throws is not switched off: it is called again in each of the three frames.
  EXPECT_EQ(thrower->frames, 3);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), std::string("after.frame")), 3);
  // Fatal on purpose, because front() on an empty list is undefined.
  ASSERT_FALSE(harness.Log().Errors().empty());
  const std::string line = harness.Log().Errors().front();
  EXPECT_NE(line.find("OnFrame"), std::string::npos) << line;
  EXPECT_NE(line.find("Thrower"), std::string::npos) << line;
  EXPECT_NE(line.find("\"Bomb\""), std::string::npos) << line;
  EXPECT_NE(line.find("boom"), std::string::npos) << line;
}

TEST_F(HooksTest, BehaviourAddedDuringAFrameStartsInTheNextFrame) {
  struct Spawner : Behaviour {
    bool spawned = false;
    void OnFrame() override {
      // Without this guard the second Step would create another object, and its create and enable
      // entries would spoil the last expectation.
      if (spawned) return;
      spawned = true;
      Object().GetScene().CreateObject("late")->AddBehaviour<Recorder>("late");
    }
  };
  harness.CreateObject("spawner")->AddBehaviour<Spawner>();
  harness.Step();
  // No "late.late" here, although the late pass comes after the frame pass that added the
  // behaviour: it takes no part in the rest of the current frame.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"late.create", "late.enable"}));
  g_calls.clear();
  harness.Step();
  std::erase(g_calls, "late.physics");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"late.first", "late.frame", "late.late"}));
}

// The engine stops calling a per-frame hook a kind does not have; every kind that has one, by
// inheritance or privately, keeps getting it in creation order, frame after frame, also after
// being switched off and on and beside behaviours that come and go.
TEST_F(HooksTest, EachPerFrameHookReachesExactlyTheKindsThatHaveIt) {
  struct FrameOnly : Behaviour {
    std::string label;
    explicit FrameOnly(std::string l) : label(std::move(l)) {}
    void OnFrame() override { g_calls.push_back(label + ".frame"); }
  };
  // Declares no OnFrame itself, so a check of the class's own members alone would miss the hook.
  struct InheritsFrame : FrameOnly {
    InheritsFrame() : FrameOnly("inherited") {}
  };
  class PrivateLate : public Behaviour {
    void OnLateFrame() override { g_calls.push_back("private.late"); }
  };
  // Has no hooks at all. It is placed between the others so that skipping it must not disturb
  // their order.
  struct Silent : Behaviour {};
  SceneObject* things = harness.CreateObject("things");
  things->AddBehaviour<Silent>();
  things->AddBehaviour<FrameOnly>("a");
  things->AddBehaviour<Silent>();
  things->AddBehaviour<InheritsFrame>();
  auto* late = things->AddBehaviour<PrivateLate>();
  things->AddBehaviour<Recorder>("all");
  // Gets the creation and first-frame calls out of the way, so that the following frames are all
  // alike.
  harness.Step();
  g_calls.clear();
  const std::vector<std::string> frame{"a.frame", "inherited.frame", "all.frame", "private.late", "all.late"};
  for (int i = 0; i < 3; ++i) {
    harness.Step();
    std::erase(g_calls, "all.physics");
    EXPECT_EQ(g_calls, frame) << "frame " << i;
    g_calls.clear();
  }
  late->SetEnabled(false);
  // Comes and goes before the next Step, changing the set of behaviours without any visible call.
  harness.CreateObject("more")->AddBehaviour<Silent>()->Object().Destroy();
  harness.Step();
  std::erase(g_calls, "all.physics");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.frame", "inherited.frame", "all.frame", "all.late"}));
  g_calls.clear();
  late->SetEnabled(true);
  harness.Step(2);
  std::erase(g_calls, "all.physics");
  // Two whole frames in a row. "private.late" is ahead of "all.late" again, so enabling it puts it
  // back in its creation place rather than at the end.
  std::vector<std::string> twice = frame;
  twice.insert(twice.end(), frame.begin(), frame.end());
  EXPECT_EQ(g_calls, twice);
}

}  // namespace
}  // namespace ragdash::platform
