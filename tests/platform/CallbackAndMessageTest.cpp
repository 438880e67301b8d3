/*
 * Checks calls made by method name: through a CallbackList, through SendMessage, after a delay,
 * and directly on a behaviour made by the registry. Target and Other list their callable methods
 * in Describe, and the fixture registers both types before each test so that the names can be
 * found. Each method writes a line to g_calls, so the tests compare which methods ran, in what
 * order and with which argument.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/time/CallbackList.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/reflect/TypeRegistry.h"
#include "support/EngineHarness.h"

namespace ragdash::platform {
namespace {

std::vector<std::string> g_calls;

class Target : public Behaviour {
 public:
  void Ping() { g_calls.push_back("Ping"); }
  void Count(int n) { g_calls.push_back("Count " + std::to_string(n)); }
  // std::to_string prints six decimals, so 0.5 is recorded as "0.500000".
  void Volume(float v) { g_calls.push_back("Volume " + std::to_string(v)); }
  void Say(const std::string& text) { g_calls.push_back("Say " + text); }
  void Toggle(bool on) { g_calls.push_back(on ? "Toggle on" : "Toggle off"); }
  void Fail() { throw std::runtime_error("callback failed"); }

  // Ties each name to a member function. These strings are what the tests pass to AddCall,
  // SendMessage, Invoke and CallMethod.
  static void Describe(TypeBuilder<Target>& t) {
    t.Method("Ping", &Target::Ping)
        .Method("Count", &Target::Count)
        .Method("Volume", &Target::Volume)
        .Method("Say", &Target::Say)
        .Method("Toggle", &Target::Toggle)
        .Method("Fail", &Target::Fail);
  }
};

// Shares the method name "Ping" with Target but is otherwise unrelated, to show that a message
// goes by name and not by type.
class Other : public Behaviour {
 public:
  void Ping() { g_calls.push_back("Other Ping"); }
  static void Describe(TypeBuilder<Other>& t) { t.Method("Ping", &Other::Ping); }
};

class CallbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    // The registry is global and SetUp runs for each test, so the same names are registered again
    // and again in one run.
    TypeRegistry::Global().Register<Target>("Target");
    TypeRegistry::Global().Register<Other>("Other");
  }
  test::EngineHarness harness;
};

TEST_F(CallbackTest, CallsRunInOrderWithTheirArgumentsThenListeners) {
  auto* target = harness.CreateObject("t")->AddBehaviour<Target>();
  CallbackList list;
  list.AddCall(target, "Count", 3);
  list.AddCall(target, "Say", std::string("hi"));
  // Added before the last call yet expected after it: listeners run once all the named calls are
  // done.
  list.AddListener([] { g_calls.push_back("listener"); });
  list.AddCall(target, "Ping");
  list.Invoke();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Count 3", "Say hi", "Ping", "listener"}));
}

TEST_F(CallbackTest, DynamicArgumentReachesCallsWithoutAConstant) {
  auto* target = harness.CreateObject("t")->AddBehaviour<Target>();
  CallbackList list;
  list.AddCall(target, "Volume");
  // A constant given here wins over the value passed to Invoke: Toggle gets true, while Volume,
  // added without one, gets 0.5.
  list.AddCall(target, "Toggle", true);
  list.AddListener([](const Argument& a) { g_calls.push_back("got " + std::to_string(std::get<float>(a))); });
  list.Invoke(0.5f);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Volume 0.500000", "Toggle on", "got 0.500000"}));
}

TEST_F(CallbackTest, CallToADestroyedTargetIsSkippedAndAFailingCallDoesNotStopTheRest) {
  auto* gone = harness.CreateObject("gone")->AddBehaviour<Target>();
  auto* target = harness.CreateObject("t")->AddBehaviour<Target>();
  SceneObject* panel = harness.CreateObject("panel");
  CallbackList list;
  list.AddCall(gone, "Ping");
  list.AddCall(target, "Fail");
  list.AddCall(target, "Count", 1);
  // Aimed at the object itself rather than a behaviour, and placed after the failing call, so the
  // panel turning inactive shows that the list was run to its end.
  list.AddObjectCall(panel, "SetActive", false);
  // Destroyed after the call was added, so the list holds an entry whose target is gone by the
  // time of Invoke.
  gone->Object().Destroy();
  list.Invoke();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Count 1"}));
  EXPECT_FALSE(panel->ActiveSelf());
  EXPECT_TRUE(harness.Log().Contains("callback failed"));
}

TEST_F(CallbackTest, MessageReachesEveryBehaviourThatHasTheMethod) {
  SceneObject* object = harness.CreateObject("o");
  object->AddBehaviour<Target>();
  object->AddBehaviour<Other>();
  object->SendMessage("Ping");
  // A name that no behaviour has is passed over quietly; nothing is thrown or recorded.
  object->SendMessage("NoSuchMethod");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Ping", "Other Ping"}));
}

TEST_F(CallbackTest, DelayedCallRunsAfterScaledTimeAndNotOnceCancelled) {
  auto* target = harness.CreateObject("t")->AddBehaviour<Target>();
  target->Invoke("Ping", 0.2f);
  harness.SetTimeScale(0);
  // A full second of steps at scale 0 does not bring the 0.2 s call any closer.
  harness.StepSeconds(1);
  EXPECT_TRUE(g_calls.empty());
  harness.SetTimeScale(1);
  // Nothing after 11 steps and one call after 13: the gap leaves room for rounding in the summed
  // frame times.
  harness.Step(11);
  EXPECT_TRUE(g_calls.empty());
  harness.Step(2);
  EXPECT_EQ(g_calls, std::vector<std::string>{"Ping"});

  target->Invoke("Ping", 0.1f);
  target->CancelInvoke();
  harness.StepSeconds(1);
  // Still the single entry from the first delayed call, so the cancelled one never ran.
  EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(CallbackTest, RegistryCreatesBehavioursByNameAndKnowsTheirMethods) {
  const TypeInfo* info = TypeRegistry::Global().FindByName("Target");
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(info->create);
  // Takes a behaviour that already exists, made without naming its type in the code.
  auto* made = harness.CreateObject("made")->AddBehaviour(info->create());
  EXPECT_EQ(made->TypeName(), "Target");
  ASSERT_NE(info->FindMethod("Count"), nullptr);
  // Describe states no argument kind; it comes from the signature of Count, which takes an int.
  EXPECT_EQ(info->FindMethod("Count")->argument, ArgumentKind::Int);
  EXPECT_EQ(info->FindMethod("Nope"), nullptr);
  EXPECT_TRUE(made->CallMethod("Count", 2.0f));  // a float argument to an int method is converted
  EXPECT_EQ(g_calls, std::vector<std::string>{"Count 2"});
}

}  // namespace
}  // namespace ragdash::platform
