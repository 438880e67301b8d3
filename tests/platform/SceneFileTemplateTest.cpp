/*
 * Instantiates templates authored in a fixture scene and checks the copies: that each has its own
 * objects, that references land inside the copy or in the surrounding scene, and when the hooks
 * run. The fixture loads the scene, steps one frame and empties the shared events log, so a test
 * reads only the entries it caused itself. Linker and Receiver supply the evidence: invoking a
 * callback list shows up in the heard list of the receivers it reached. The failing path is
 * covered by destroying an object the template refers to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFileTestTypes.h"
#include "platform/core/scene/Scene.h"
#include "platform/scenefile/SceneFileError.h"
#include "platform/scenefile/SceneFileLoader.h"
#include "support/EngineHarness.h"
#include "support/SceneFixtures.h"

namespace ragdash::platform {
namespace {

using sftest::Everything;
using sftest::Linker;
using sftest::Probe;
using sftest::Receiver;

// Instantiates a template from a behaviour's first frame, as game code does.
class Spawner : public Behaviour {
 public:
  TemplateRef rowTemplate;
  Ref<SceneObject> under;
  Ref<SceneObject> spawned;
  static void Describe(TypeBuilder<Spawner>& t) { t.Field("rowTemplate", &Spawner::rowTemplate).Field("under", &Spawner::under); }

 protected:
  // The two entries bracket the Instantiate call, so whatever is logged between them ran inside
  // that call and not later in the frame.
  void OnFirstFrame() override {
    sftest::events.push_back("spawn");
    spawned = rowTemplate->Instantiate(Object().GetScene(), under.Get());
    sftest::events.push_back("spawned");
  }
};

class SceneFileTemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registration comes before the load, because the loader has to find the fixture's behaviour
    // types by name in the registry.
    sftest::RegisterTypes();
    TypeRegistry::Global().Register<Spawner>("SfSpawner");
    sftest::events.clear();
    ASSERT_TRUE(test::LoadFixtureScene(harness, "Templates")) << testing::PrintToString(harness.Log().Errors());
    // These pointers are borrowed from the loaded scene and hold only while their objects live. A
    // test that destroys Hud must not use hud afterwards.
    holder = harness.Scene().Find("Canvas")->GetBehaviour<Everything>();
    list = harness.Scene().Find("Canvas/List");
    hud = harness.Scene().Find("Hud")->GetBehaviour<Receiver>();
    ASSERT_NE(holder->rowTemplate, nullptr);
    // The scene's own objects get their first frame here; the clear that follows drops whatever
    // they logged.
    harness.Step();
    sftest::events.clear();
  }
  test::EngineHarness harness;
  Everything* holder = nullptr;
  SceneObject* list = nullptr;
  Receiver* hud = nullptr;
};

TEST_F(SceneFileTemplateTest, EachCopyIsIndependentAndItsInnerReferencesPointIntoIt) {
  SceneObject* first = holder->rowTemplate->Instantiate(harness.Scene(), list);
  SceneObject* second = holder->rowTemplate->Instantiate(harness.Scene(), list);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first, second);
  EXPECT_EQ(first->Name(), "Row") << "the root takes the template's name";
  EXPECT_EQ(first->Parent(), list);
  ASSERT_NE(first->GetRectTransform(), nullptr);
  EXPECT_EQ(first->GetRectTransform()->SizeDelta(), Vector2(200, 40));

  for (SceneObject* copy : {first, second}) {
    auto* linker = copy->GetBehaviour<Linker>();
    ASSERT_NE(linker, nullptr);
    auto* label = copy->Find("Label")->GetBehaviour<Receiver>();
    EXPECT_EQ(label->label, "row label");
    EXPECT_EQ(linker->label.Get(), label);
    EXPECT_EQ(linker->self.Get(), copy);
    EXPECT_EQ(linker->outside.Get(), harness.Scene().Find("Hud")) << "outside references look in the scene";
    EXPECT_EQ(linker->hud.Get(), hud);
    EXPECT_EQ(copy->Find("Icon")->GetBehaviour<Linker>()->label.Get(), label) << "ids are local to the copy";
    EXPECT_TRUE(linker->labelSetAtCreate) << "hooks run once the copy is built and resolved";
  }

  // One press on the first copy has three effects: its own label hears "Show row", the scene's hud
  // hears "Show from row", and its own icon is switched off. The second copy's label and icon must
  // stay as they were.
  first->GetBehaviour<Linker>()->onPress.Invoke();
  EXPECT_EQ(first->Find("Label")->GetBehaviour<Receiver>()->heard, (std::vector<std::string>{"Show row"}));
  EXPECT_TRUE(second->Find("Label")->GetBehaviour<Receiver>()->heard.empty());
  EXPECT_EQ(hud->heard, (std::vector<std::string>{"Show from row"}));
  EXPECT_FALSE(first->Find("Icon")->ActiveSelf());
  EXPECT_TRUE(second->Find("Icon")->ActiveSelf());

  first->Destroy();
  // The step lets the destruction take effect before the second copy is tried again.
  harness.Step();
  EXPECT_TRUE(second->GetBehaviour<Linker>()->label);
  second->GetBehaviour<Linker>()->onPress.Invoke();
  EXPECT_EQ(second->Find("Label")->GetBehaviour<Receiver>()->heard, (std::vector<std::string>{"Show row"}));
}

TEST_F(SceneFileTemplateTest, ACopyMadeInAHookGetsItsHooksAfterTheWholeCopyIsBuilt) {
  SceneObject* spawnerObject = harness.CreateObject("Spawner");
  auto* spawner = spawnerObject->AddBehaviour<Spawner>();
  // Both fields are filled before the step, because OnFirstFrame dereferences rowTemplate during
  // it.
  spawner->rowTemplate = holder->rowTemplate;
  spawner->under = list;
  harness.Step();
  ASSERT_TRUE(spawner->spawned);
  // Both linkers (root and icon) are created inside the Instantiate call, after the copy is complete.
  EXPECT_EQ(sftest::events, (std::vector<std::string>{"spawn", "create Row", "create Icon", "spawned"}));
  EXPECT_TRUE(spawner->spawned->GetBehaviour<Linker>()->labelSetAtCreate);
}

TEST_F(SceneFileTemplateTest, TemplateFilesInstantiateWithReferencesIntoTheCopy) {
  ASSERT_NE(holder->badgeTemplate, nullptr);
  SceneObject* badge = holder->badgeTemplate->Instantiate(harness.Scene(), nullptr);
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->Name(), "Badge");
  EXPECT_EQ(harness.Scene().Find("Badge"), badge);
  auto* probe = badge->Find("Star")->GetBehaviour<Probe>();
  // The partner is the probe itself, so OnCreate logs "create Star" followed by " sees Star". That
  // entry also proves the reference was set before the hook ran.
  EXPECT_EQ(probe->partner.Get(), probe);
  EXPECT_EQ(sftest::events, (std::vector<std::string>{"create Star sees Star"}));

  // Reads the template straight from its file instead of through the scene's badgeTemplate field,
  // and this time puts the copy under a parent.
  auto loaded = SceneFileLoader(test::FixturesDirectory())
                    .LoadTemplateFile(test::FixturesDirectory() + "/templates/Badge.json", "Badge");
  SceneObject* another = loaded->Instantiate(harness.Scene(), list);
  EXPECT_EQ(another->Parent(), list);
  EXPECT_EQ(another->GetBehaviour<Receiver>()->label, "badge");
}

TEST_F(SceneFileTemplateTest, ACopyWhoseOutsideReferenceIsGoneLeavesNothingBehind) {
  harness.Scene().Find("Hud")->Destroy();
  harness.Step();
  try {
    holder->rowTemplate->Instantiate(harness.Scene(), list);
    // Reached only when Instantiate does not throw; without it a missing error would pass
    // unnoticed.
    FAIL() << "expected SceneFileError";
  } catch (const SceneFileError& e) {
    // The place is a path into the file: the template Row, its behaviour at index 0, and that
    // behaviour's field outside.
    EXPECT_EQ(e.Place(), "templates.Row.behaviours[0].outside");
    EXPECT_NE(e.Problem().find("no object \"Hud\""), std::string::npos) << e.what();
    EXPECT_NE(e.File().find("Templates.json"), std::string::npos);
  }
  // One more frame gives a left-over object or a pending hook the chance to show itself before the
  // checks.
  harness.Step();
  EXPECT_TRUE(list->Children().empty());
  EXPECT_TRUE(sftest::events.empty()) << "no hook of the failed copy ran";
}

}  // namespace
}  // namespace ragdash::platform
