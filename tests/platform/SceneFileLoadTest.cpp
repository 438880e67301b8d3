/*
 * Checks that well-formed scene files become the right live objects: field values, placement,
 * references, authored calls, the timing of hooks, loading by name and checking a directory
 * without running it. The tests load fixture scenes through the harness and compare what they find
 * by path with the expected values. Behaviours report their hooks to one global event list, which
 * outlives a single test, so the fixture clears it first. Several tests use the same scene,
 * AllFields, for different sides of loading.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SceneFileTestTypes.h"
#include "platform/core/scene/Scene.h"
#include "platform/scenefile/SceneFiles.h"
#include "support/EngineHarness.h"
#include "support/SceneFixtures.h"

namespace ragdash::platform {
namespace {

using sftest::Everything;
using sftest::Flavour;
using sftest::Marker;
using sftest::Receiver;

// Allows a small error per axis, for values such as angles that pass through a rotation and do not
// come back exact.
void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class SceneFileLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sftest::RegisterTypes();
    sftest::events.clear();
  }
  test::EngineHarness harness;
};

TEST_F(SceneFileLoadTest, EveryKindOfFieldValueLoads) {
  // An assertion, because the lookups below would have nothing to find after a failed load; the
  // logged errors say why it failed.
  ASSERT_TRUE(test::LoadFixtureScene(harness, "AllFields")) << testing::PrintToString(harness.Log().Errors());
  SceneObject* holder = harness.Scene().Find("Holder");
  ASSERT_NE(holder, nullptr);
  auto* e = holder->GetBehaviour<Everything>();
  ASSERT_NE(e, nullptr);

  EXPECT_EQ(e->count, -42);
  EXPECT_FLOAT_EQ(e->speed, 2.5f);
  EXPECT_TRUE(e->on);
  EXPECT_EQ(e->title, "Lap {0}/{1}");
  EXPECT_EQ(e->offset, Vector2(1.5f, -2));
  EXPECT_EQ(e->spot, Vector3(3, 4, 5));
  ExpectNear(e->turn.EulerAngles(), {0, 0, 90});
  EXPECT_EQ(e->tint, Color(0.25f, 0.5f, 0.75f, 0.5f));
  EXPECT_EQ(e->opaque, Color(1, 0, 0, 1));
  // A hex channel is a byte divided by 255, so 128 gives about 0.502 and not the 0.5 a list of
  // numbers can state exactly.
  EXPECT_EQ(e->hexTint, Color(1, 128 / 255.0f, 0, 1));
  EXPECT_EQ(e->hexAlpha, Color(0, 0, 0, 128 / 255.0f));
  // The enum is filled in two ways, here by name and in the next field by number.
  EXPECT_EQ(e->flavour, Flavour::Sweet);
  EXPECT_EQ(e->flavourByNumber, Flavour::Spicy);
  EXPECT_EQ(e->numbers, (std::vector<int>{3, 1, 2}));
  EXPECT_TRUE(e->words.empty());
  ASSERT_EQ(e->stops.size(), 2u);
  EXPECT_EQ(e->stops[0].label, "start");
  EXPECT_EQ(e->stops[0].at, Vector2(0, 1));
  EXPECT_EQ(e->stops[0].marker.Get(), harness.Scene().Find("Canvas/Panel"));
  EXPECT_EQ(e->stops[1].label, "end");
  // A record that leaves out its reference gets an empty one, which is not an error.
  EXPECT_FALSE(e->stops[1].marker);
  EXPECT_EQ(e->single.label, "");
  EXPECT_EQ(e->single.at, Vector2(9, 9));
  EXPECT_EQ(e->picture.path, "pictures/flag.png");
  EXPECT_EQ(e->untouched, Vector3(7, 8, 9)) << "a field the file leaves out keeps its default";

  // Object placement and flags.
  EXPECT_EQ(holder->Tag(), "Vehicle");
  EXPECT_EQ(holder->Layer(), 10);
  ExpectNear(holder->GetTransform().LocalPosition(), {1, 2, 3});
  ExpectNear(holder->GetTransform().LocalEulerAngles(), {0, 90, 0});
  ExpectNear(holder->GetTransform().LocalScale(), {2, 2, 2});
  SceneObject* panel = harness.Scene().Find("Canvas/Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->ActiveSelf());
  const RectTransform* rect = panel->GetRectTransform();
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->AnchorMin(), Vector2(0.5f, 0));
  EXPECT_EQ(rect->AnchorMax(), Vector2(0.5f, 0));
  EXPECT_EQ(rect->Pivot(), Vector2(0.5f, 0));
  EXPECT_EQ(rect->AnchoredPosition(), Vector2(10, 20));
  EXPECT_EQ(rect->SizeDelta(), Vector2(300, 200));
  ExpectNear(panel->GetTransform().LocalScale(), {2, 2, 1});
  ExpectNear(panel->GetTransform().LocalEulerAngles(), {0, 0, 45});
  // Enabled is kept per behaviour: the second receiver is off while the first, on the same object,
  // stays on.
  EXPECT_FALSE(panel->GetBehaviours<Receiver>()[1]->Enabled());
  EXPECT_TRUE(panel->GetBehaviours<Receiver>()[0]->Enabled());
}

TEST_F(SceneFileLoadTest, ReferencesReachObjectsAndBehavioursAnywhereInTheScene) {
  ASSERT_TRUE(test::LoadFixtureScene(harness, "AllFields"));
  auto* e = harness.Scene().Find("Holder")->GetBehaviour<Everything>();
  SceneObject* panel = harness.Scene().Find("Canvas/Panel");
  auto receivers = panel->GetBehaviours<Receiver>();
  // Two receivers on one object are what make the id and first-fit lookups below tell apart; with
  // one, both would give the same answer.
  ASSERT_EQ(receivers.size(), 2u);

  // The holder comes first in the file: these point forward.
  EXPECT_EQ(e->target.Get(), harness.Scene().Find("Canvas/Panel/Button"));
  EXPECT_FALSE(e->nothing);
  EXPECT_EQ(e->receiverById.Get(), receivers[1]) << "an id picks one of two behaviours of a type";
  EXPECT_EQ(e->firstReceiver.Get(), receivers[0]) << "a plain ref takes the first behaviour that fits";
  EXPECT_EQ(e->anyBehaviour.Get(), panel->GetBehaviour<Marker>());
  ASSERT_EQ(e->targets.size(), 3u);
  EXPECT_EQ(e->targets[0].Get(), harness.Scene().Find("Holder"));
  EXPECT_EQ(e->targets[1].Get(), harness.Scene().Find("Canvas"));
  // An empty reference keeps its slot in the list, so the later entries would not move up.
  EXPECT_FALSE(e->targets[2]);
  ASSERT_NE(e->rowTemplate, nullptr);
  EXPECT_EQ(e->rowTemplate->Name(), "Row");
  ASSERT_NE(e->badgeTemplate, nullptr);
  EXPECT_EQ(e->badgeTemplate->Name(), "Badge");
  // A template field may be null, unlike one that names an unknown template, which fails the load.
  EXPECT_EQ(e->noTemplate, nullptr);

  // The behaviour named by its type, past one of another type.
  EXPECT_EQ(e->receiver.Get(), harness.Scene().Find("Canvas/Side")->GetBehaviour<Receiver>());
}

TEST_F(SceneFileLoadTest, AuthoredCallsRunInOrderWithTheirArguments) {
  ASSERT_TRUE(test::LoadFixtureScene(harness, "AllFields"));
  auto* e = harness.Scene().Find("Holder")->GetBehaviour<Everything>();
  SceneObject* panel = harness.Scene().Find("Canvas/Panel");
  auto receivers = panel->GetBehaviours<Receiver>();
  SceneObject* button = harness.Scene().Find("Canvas/Panel/Button");
  // Checked before the calls run, so that the inactive button at the end can only be the work of
  // the authored list.
  ASSERT_TRUE(button->ActiveSelf());

  // One Invoke runs the whole list, which spans two receivers and the button object. Panel's first
  // receiver hears nothing, so the calls reached the behaviour they name and not merely the first
  // of its type.
  e->onDone.Invoke();
  EXPECT_EQ(harness.Scene().Find("Canvas/Side")->GetBehaviour<Receiver>()->heard,
            (std::vector<std::string>{"Show MainMenu"}));
  EXPECT_TRUE(receivers[0]->heard.empty());
  // The expected volume goes through std::to_string, which writes 0.5 as 0.500000; a literal 0.5
  // would not match.
  EXPECT_EQ(receivers[1]->heard,
            (std::vector<std::string>{"Level 3", "Volume " + std::to_string(0.5f), "Toggle off", "Point Holder", "Ping"}));
  EXPECT_FALSE(button->ActiveSelf());
}

TEST_F(SceneFileLoadTest, CreationHooksSeeResolvedReferencesAndAllRunBeforeAnyFirstFrame) {
  test::UseFixtureScenes(harness);
  ASSERT_TRUE(harness.Engine().LoadSceneNow("Hooks"));
  // A and B refer to each other, so whichever is created first sees the other only if references
  // are resolved before any hook runs. No first-frame event may appear until the step below.
  EXPECT_EQ(sftest::events, (std::vector<std::string>{"create A sees B", "create B sees A"}));
  harness.Step();
  EXPECT_EQ(sftest::events, (std::vector<std::string>{"create A sees B", "create B sees A", "first A", "first B"}));

  sftest::events.clear();
  // Activation gives Sleeper both of its events, create and then first, in the same order as for
  // the others.
  harness.Scene().Find("Sleeper")->SetActive(true);
  harness.Step();
  EXPECT_EQ(sftest::events, (std::vector<std::string>{"create Sleeper sees A", "first Sleeper"}))
      << "an inactive object's behaviours wait for its activation";
}

TEST_F(SceneFileLoadTest, ScenesLoadByNameFromTheScenesDirectory) {
  test::UseFixtureScenes(harness);
  EXPECT_TRUE(harness.Engine().Scenes().Contains("Hooks"));
  EXPECT_FALSE(harness.Engine().Scenes().Contains("NoSuchScene"));
  // A name that climbs out of the scenes directory is not accepted, even though the file it leads
  // to exists.
  EXPECT_FALSE(harness.Engine().Scenes().Contains("../scenes/Hooks"));

  auto load = harness.Engine().LoadSceneAsync("Hooks");
  // An asynchronous load is carried out by the frame loop, so a step is needed before its result
  // can be read.
  harness.Step();
  ASSERT_TRUE(load->IsDone());
  EXPECT_FALSE(load->Failed());
  EXPECT_EQ(harness.Engine().ActiveSceneName(), "Hooks");
  EXPECT_NE(harness.Scene().Find("B"), nullptr);

  // A broken file on disk fails the load with the file, place and problem in the log.
  auto broken = harness.Engine().LoadSceneAsync("Malformed");
  harness.Step();
  EXPECT_TRUE(broken->Failed());
  // The failed load leaves the scene loaded before it running.
  EXPECT_EQ(harness.Engine().ActiveSceneName(), "Hooks");
  ASSERT_FALSE(harness.Log().Errors().empty());
  const std::string error = harness.Log().Errors().back();
  EXPECT_NE(error.find("Malformed.json: line 4, column 5: not valid JSON"), std::string::npos) << error;
}

TEST_F(SceneFileLoadTest, CheckingADirectoryNamesEachBrokenFileAndRunsNoHook) {
  auto errors = SceneFiles::CheckDirectory(test::FixturesDirectory() + "/scenes-check", test::FixturesDirectory());
  std::vector<std::string> files;
  // An error starts with its file path and a colon, so the text before the first colon is the
  // file. This holds only while the fixtures path itself has no colon.
  for (const auto& error : errors) files.push_back(error.substr(0, error.find(':')));
  // Sorted so that the comparison does not depend on the order in which the directory is read.
  std::sort(files.begin(), files.end());
  const std::string dir = test::FixturesDirectory() + "/scenes-check/";
  // The third entry is a template, not a scene: a scene that uses a broken template is reported
  // under the template's file.
  EXPECT_EQ(files, (std::vector<std::string>{dir + "Malformed.json", dir + "UnknownField.json",
                                             test::FixturesDirectory() + "/templates/TypoBadge.json"}))
      << testing::PrintToString(errors);
  EXPECT_TRUE(sftest::events.empty()) << "checking builds scenes without hooks";

  auto missing = SceneFiles::CheckDirectory(test::FixturesDirectory() + "/no-such-dir", test::FixturesDirectory());
  // A directory that does not exist gives one error naming it; an empty list would look like a
  // clean result.
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_NE(missing[0].find("no-such-dir"), std::string::npos);
}

}  // namespace
}  // namespace ragdash::platform
