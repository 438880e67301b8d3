/*
 * Checks what a scene gets when its objects are copies of a template, and how faults in such
 * copies are reported. The first test loads one scene with two copies of an inline template and
 * one of a template file, then compares the copies to see which values come from the template,
 * which from the instance, and whether a change leaks from one to the other. The second loads
 * small broken scenes through a SceneFileLoader and catches the error on its way to the engine.
 */
#include <gtest/gtest.h>

#include <optional>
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
using sftest::Marker;
using sftest::Probe;
using sftest::Receiver;

// Two copies of one row, made in place and changed per copy, a copy of a template file, and a
// reference into a copy from an object that comes later in the file.
constexpr const char* kScene = R"({
  "objects": [
    { "name": "Canvas", "children": [
      { "template": "Row", "name": "First", "rect": { "anchoredPosition": [10, 20] },
        "set": [ { "target": "./Label", "behaviour": "SfReceiver", "label": "first label" },
                 { "id": "link", "onPress": [ { "target": "./Label", "behaviour": "SfReceiver", "method": "Ping" } ] } ] },
      { "template": "Row", "name": "Second", "active": false, "tag": "Spare",
        "behaviours": [ { "type": "SfMarker", "weight": 3 } ], "children": [ { "name": "Extra" } ] },
      { "template": "Badge", "name": "FromFile" }
    ] },
    { "name": "Later", "behaviours": [ { "type": "SfEverything", "receiver": { "ref": "Canvas/First/Label" } } ] }
  ],
  "templates": {
    "Row": {
      "rect": { "size": [200, 40], "anchoredPosition": [0, 5] },
      "behaviours": [ { "type": "SfLinker", "id": "link", "label": { "ref": "./Label" }, "self": { "ref": "." },
                        "outside": { "ref": "Later" },
                        "onPress": [ { "target": "./Label", "behaviour": "SfReceiver", "method": "Show", "arg": "row" } ] } ],
      "children": [ { "name": "Label", "behaviours": [ { "type": "SfReceiver", "label": "row label" } ] } ]
    }
  }
})";

TEST(SceneFileInstance, ACopyIsBuiltInPlaceAndTheInstanceKeysApplyOverItsRoot) {
  // The scene names its behaviours by type, so the types have to be registered before it loads.
  sftest::RegisterTypes();
  test::EngineHarness harness;
  ASSERT_TRUE(test::LoadSceneText(harness, kScene)) << testing::PrintToString(harness.Log().Errors());
  Scene& scene = harness.Scene();
  SceneObject* first = scene.Find("Canvas/First");
  SceneObject* second = scene.Find("Canvas/Second");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);

  // The instance's rect changes only the keys it gives.
  EXPECT_EQ(first->GetRectTransform()->AnchoredPosition(), Vector2(10, 20));
  // First gives only a position, so the size of 200 by 40 still comes from the template. Second
  // gives no rect and keeps the template's position of 0, 5 as well.
  EXPECT_EQ(first->GetRectTransform()->SizeDelta(), Vector2(200, 40));
  EXPECT_EQ(second->GetRectTransform()->AnchoredPosition(), Vector2(0, 5));
  EXPECT_FALSE(second->ActiveSelf());
  EXPECT_EQ(second->Tag(), "Spare");
  ASSERT_NE(second->GetBehaviour<Marker>(), nullptr);
  EXPECT_EQ(second->GetBehaviour<Marker>()->weight, 3);
  EXPECT_NE(second->Find("Extra"), nullptr);
  EXPECT_NE(second->Find("Label"), nullptr) << "added children come beside the template's";

  // Settings reach only their own copy; each copy's references point into itself.
  Receiver* firstLabel = first->Find("Label")->GetBehaviour<Receiver>();
  Receiver* secondLabel = second->Find("Label")->GetBehaviour<Receiver>();
  EXPECT_EQ(firstLabel->label, "first label");
  EXPECT_EQ(secondLabel->label, "row label");
  // Both copies carry a behaviour with the id link, yet this is no duplicate: the id belongs to
  // its copy, and the setting on First that names link changes First alone.
  Linker* firstLink = first->GetBehaviour<Linker>();
  Linker* secondLink = second->GetBehaviour<Linker>();
  EXPECT_EQ(firstLink->label.Get(), firstLabel);
  EXPECT_EQ(secondLink->label.Get(), secondLabel);
  EXPECT_EQ(firstLink->self.Get(), first);
  EXPECT_EQ(firstLink->outside.Get(), scene.Find("Later")) << "a copy may name an object later in the file";
  EXPECT_TRUE(firstLink->labelSetAtCreate) << "the copy's references are set before its hooks";
  EXPECT_EQ(scene.Find("Later")->GetBehaviour<Everything>()->receiver.Get(), firstLabel)
      << "the scene reaches into a copy by its new name";

  // A callback list set on a copy adds after the template's calls.
  firstLink->onPress.Invoke();
  secondLink->onPress.Invoke();
  EXPECT_EQ(firstLabel->heard, (std::vector<std::string>{"Show row", "Ping"}));
  EXPECT_EQ(secondLabel->heard, (std::vector<std::string>{"Show row"}));

  // A template file works the same way.
  SceneObject* badge = scene.Find("Canvas/FromFile");
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->GetBehaviour<Receiver>()->label, "badge");
  // Star's partner is Star's own behaviour in this copy, so references inside a template file are
  // also resolved within the copy.
  EXPECT_EQ(badge->Find("Star")->GetBehaviour<Probe>()->partner.Get(), badge->Find("Star")->GetBehaviour<Probe>());
}

// One faulty scene and what its error must say; an empty `place` means the place is not compared.
struct BadInstance {
  const char* what;
  std::string json;
  const char* place;
  const char* problem;
};

// Wraps one object as objects[0], so the expected places start there. The default Row has a Label
// with an SfReceiver, which gives settings a valid target; passing `templates` replaces Row
// entirely, as the self-containing Loop does.
std::string Scene1(const std::string& object, const std::string& templates = R"("Row": { "children": [ { "name": "Label", "behaviours": [ { "type": "SfReceiver" } ] } ] })") {
  return R"({"objects": [)" + object + R"(], "templates": {)" + templates + "}}";
}

TEST(SceneFileInstance, FaultsInAnInstanceNameTheirPlace) {
  sftest::RegisterTypes();
  const std::vector<BadInstance> cases = {
      {"unknown template", Scene1(R"({ "template": "Nope" })"), "objects[0].template", "no template \"Nope\""},
      {"settings on a plain object", Scene1(R"({ "name": "A", "set": [] })"), "objects[0].set", "unknown key \"set\""},
      {"unknown field in a setting",
       Scene1(R"({ "template": "Row", "set": [ { "target": "./Label", "behaviour": "SfReceiver", "lable": "x" } ] })"),
       "objects[0].set[0].lable", "SfReceiver has no field \"lable\""},
      {"setting without a behaviour", Scene1(R"({ "template": "Row", "set": [ { "target": "./Label", "label": "x" } ] })"),
       "objects[0].set[0]", "name the behaviour to set"},
      {"setting on a missing object",
       Scene1(R"({ "template": "Row", "set": [ { "target": "./Nope", "behaviour": "SfReceiver", "label": "x" } ] })"),
       "objects[0].set[0]", "no object \"./Nope\""},
      {"bad name", Scene1(R"({ "template": "Row", "name": "a/b" })"), "objects[0].name", "cannot be an object name"},
      {"template inside itself", Scene1(R"({ "template": "Loop" })", R"("Loop": { "children": [ { "template": "Loop" } ] })"),
       "", "contain itself"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new harness for each case, so nothing carries over from the previous failed load.
    test::EngineHarness harness;
    std::optional<SceneFileError> error;
    SceneFileLoader loader(test::FixturesDirectory());
    const bool loaded = harness.Engine().LoadSceneNow("Bad", [&](Scene& scene) {
      try {
        loader.LoadText(c.json, "inline.json", scene);
      } catch (const SceneFileError& e) {
        error = e;
        // Thrown on after the copy so that the engine sees the failure and LoadSceneNow returns
        // false.
        throw;
      }
    });
    EXPECT_FALSE(loaded);
    ASSERT_TRUE(error.has_value());
    // Looks at the first character, which is the terminator for an empty string. Only the template
    // that contains itself leaves its place open; its problem text is still checked.
    if (*c.place) {
      EXPECT_EQ(error->Place(), c.place) << error->what();
    }
    EXPECT_NE(error->Problem().find(c.problem), std::string::npos) << error->what();
  }
}

}  // namespace
}  // namespace ragdash::platform
