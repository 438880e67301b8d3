/*
 * Feeds faulty scene descriptions to the scene loader and checks that each one is refused with an
 * error naming the file, the place and the problem, while the running scene stays as it was. Small
 * helpers build the JSON text, a table pairs each text or fixture with the expected error, and one
 * test walks through the table. The fixture first loads a good scene, then tries the bad ones on
 * top of it in the same engine. Behaviours record their activity in the shared sftest::events
 * list, which must be empty before a case for its check to mean anything. A last test loads a
 * valid variant of the same scaffolding, to show that the scaffolding itself is not what fails.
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

// One behaviour on one object, with `fields` spliced into the behaviour.
std::string One(const std::string& type, const std::string& fields) {
  // The raw string ends with the quote that opens the type name, and the ordinary string after the
  // type closes it. The tested behaviour is at objects[0].behaviours[0], which is why most places
  // in the table start that way. Hud is there as a second object for references to point at, and
  // its only behaviour is an SfProbe, so a reference that wants an SfReceiver fails on it. Without
  // fields the comma is left out, or the JSON itself would be malformed.
  return R"({"objects": [{"name": "Panel", "behaviours": [{"type": ")" + type + "\"" +
         (fields.empty() ? "" : ", " + fields) + "}]}, {\"name\": \"Hud\", \"behaviours\": [{\"type\": \"SfProbe\"}]}]}";
}
std::string Everything(const std::string& fields) { return One("SfEverything", fields); }

// An object `levels` deep: {"name": "L", "children": [{"name": "L", "children": [...]}]}.
std::string Chain(int levels) {
  // The brackets are opened in one loop and closed in another around the leaf, so the test needs
  // no recursion of its own even for 4000 levels. Each level adds two levels of JSON, one object
  // and one array.
  std::string json;
  for (int i = 0; i < levels; ++i) json += R"({"name": "L", "children": [)";
  json += R"({"name": "Leaf"})";
  for (int i = 0; i < levels; ++i) json += "]}";
  return json;
}
// With 4000 levels the text goes about 8000 objects and arrays deep, far past the limit of 128, so
// it is refused for its nesting alone.
std::string Nested(int levels) { return R"({"objects": [)" + Chain(levels) + "]}"; }
// Five templates, each 30 levels deep, each holding a copy of the next at its bottom.
std::string NestedTemplates() {
  // Each template's own text stays well below the limit of 128 JSON levels, about 60 for its 30
  // objects. Only putting the copies together gives 5 * 30 = 150 levels of objects. T0 to T2 use
  // up 90 of the 100 allowed, so the limit is met inside T3, the place the table expects.
  std::string templates;
  for (int t = 0; t < 5; ++t) {
    // The last template ends in a plain leaf. The chain is therefore finite, and the fault is its
    // depth and not a template that contains itself.
    std::string bottom = t < 4 ? R"({"template": "T)" + std::to_string(t + 1) + R"("})" : R"({"name": "Leaf"})";
    std::string chain;
    for (int i = 0; i < 30; ++i) chain += R"({"name": "L", "children": [)";
    chain += bottom;
    for (int i = 0; i < 30; ++i) chain += "]}";
    // The separator goes before each template but the first, since JSON allows no trailing comma.
    templates += (t ? ", " : "") + std::string("\"T") + std::to_string(t) + "\": " + chain;
  }
  return R"({"objects": [{"template": "T0"}], "templates": {)" + templates + "}}";
}

// `count` objects, each with two behaviours, all at the origin.
std::string ManyObjects(int count) {
  // Each object counts three times towards the limit of 20000, once for itself and once for each
  // behaviour. Objects 0 to 6665 make 6666 * 3 = 19998, so the one at index 6666 passes the limit,
  // and the error must name it and not the end of the list.
  std::string json = R"({"objects": [)";
  for (int i = 0; i < count; ++i)
    json += std::string(i ? ", " : "") + R"({"name": "C", "behaviours": [{"type": "SfProbe"}, {"type": "SfReceiver"}]})";
  return json + "]}";
}

// One faulty input and the error it must give. The place has to match exactly, while the file is
// compared by its ending and the problem by a part of its text, so the wording around them may
// change freely.
struct BadCase {
  const char* what;
  std::string json;     // inline text, named "inline.json"; empty: the fixture scene `fixture`
  // Read only when the inline text is empty; the inline cases leave it null.
  const char* fixture;  // scenes/<fixture>.json
  // Only the end is given because a file read from disk may be reported with its whole path.
  const char* file;     // expected end of the file name in the message
  // Usually a path of keys and indexes into the JSON. Text that cannot be parsed has no such path
  // and gives a line and column instead; a fault of the whole file gives an empty place.
  const char* place;
  const char* problem;  // expected part of the problem
};

// The table is built on the first call and kept until the program ends, so the returned reference
// stays valid.
const std::vector<BadCase>& Cases() {
  // The place names the innermost faulty value: in "numbers": [1, true] the 1 is fine, so the
  // error points at numbers[1]. An unknown key is named itself, while a missing one is reported at
  // the object that lacks it. For unfinished text the column is where the parser ran out:
  // {"objects": [ has 13 characters, so the fault is at column 14. Very long places are shortened
  // in the middle with "...".
  static const std::vector<BadCase> cases = {
      {"unknown type", One("Nope", ""), nullptr, "inline.json", "objects[0].behaviours[0].type",
       "unknown behaviour type \"Nope\""},
      {"type that cannot be created", One("SfAbstract", ""), nullptr, "inline.json", "objects[0].behaviours[0].type",
       "\"SfAbstract\" is not a behaviour that scene files can create"},
      {"unknown field", One("SfReceiver", R"("lable": "x")"), nullptr, "inline.json", "objects[0].behaviours[0].lable",
       "SfReceiver has no field \"lable\" (fields: label)"},
      {"text for a number", Everything(R"("count": "three")"), nullptr, "inline.json", "objects[0].behaviours[0].count",
       "expected a whole number, got the text \"three\""},
      {"fraction for a whole number", Everything(R"("count": 2.5)"), nullptr, "inline.json",
       "objects[0].behaviours[0].count", "expected a whole number, got the number 2.5"},
      {"number out of range", Everything(R"("count": 3000000000)"), nullptr, "inline.json",
       "objects[0].behaviours[0].count", "out of range"},
      {"number for a flag", Everything(R"("on": 1)"), nullptr, "inline.json", "objects[0].behaviours[0].on",
       "expected true or false, got the number 1"},
      {"short vector", Everything(R"("spot": [1, 2])"), nullptr, "inline.json", "objects[0].behaviours[0].spot",
       "expected [x, y, z], got an array of 2 values"},
      {"text in a vector", Everything(R"("offset": [1, "y"])"), nullptr, "inline.json",
       "objects[0].behaviours[0].offset[1]", "expected a number"},
      {"colour channel above 1", Everything(R"("tint": [1, 2, 0])"), nullptr, "inline.json",
       "objects[0].behaviours[0].tint[1]", "colour channels go from 0 to 1"},
      {"bad hex colour", Everything(R"("tint": "#12345G")"), nullptr, "inline.json", "objects[0].behaviours[0].tint",
       "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\""},
      {"unknown enum name", Everything(R"("flavour": "Bitter")"), nullptr, "inline.json",
       "objects[0].behaviours[0].flavour", "unknown value \"Bitter\" (one of: Plain (0), Spicy (1), Sweet (5))"},
      {"enum number without a name", Everything(R"("flavour": 3)"), nullptr, "inline.json",
       "objects[0].behaviours[0].flavour", "no value numbered 3"},
      {"array expected", Everything(R"("numbers": 3)"), nullptr, "inline.json", "objects[0].behaviours[0].numbers",
       "expected an array, got the number 3"},
      {"wrong element", Everything(R"("numbers": [1, true])"), nullptr, "inline.json",
       "objects[0].behaviours[0].numbers[1]", "expected a whole number, got true"},
      {"unknown field of a record", Everything(R"("stops": [{}, {"colour": 1}])"), nullptr, "inline.json",
       "objects[0].behaviours[0].stops[1].colour", "unknown field \"colour\" (fields: label, at, marker)"},
      {"dangling object reference", Everything(R"("target": {"ref": "Panel/Nope"})"), nullptr, "inline.json",
       "objects[0].behaviours[0].target", "no object \"Panel/Nope\": nothing named \"Nope\" under \"Panel\""},
      {"dangling reference in a record", Everything(R"("stops": [{"marker": {"ref": "Gone"}}])"), nullptr, "inline.json",
       "objects[0].behaviours[0].stops[0].marker", "no object \"Gone\""},
      {"text for a reference", Everything(R"("target": "Panel")"), nullptr, "inline.json",
       "objects[0].behaviours[0].target", "expected an object reference {\"ref\": path}"},
      {"behaviour type missing on the object", Everything(R"("receiver": {"ref": "Hud", "behaviour": "SfReceiver"})"),
       nullptr, "inline.json", "objects[0].behaviours[0].receiver", "\"Hud\" has no SfReceiver behaviour"},
      {"behaviour of the wrong type", Everything(R"("receiver": {"ref": "Hud", "behaviour": "SfProbe"})"), nullptr,
       "inline.json", "objects[0].behaviours[0].receiver", "the SfProbe behaviour of \"Hud\" does not fit here"},
      {"no behaviour that fits", Everything(R"("receiver": {"ref": "Hud"})"), nullptr, "inline.json",
       "objects[0].behaviours[0].receiver", "\"Hud\" has no behaviour that fits here"},
      {"unknown id", Everything(R"("receiver": {"id": "ghost"})"), nullptr, "inline.json",
       "objects[0].behaviours[0].receiver", "no behaviour with the id \"ghost\""},
      {"ambiguous path",
       R"({"objects": [{"name": "Twin"}, {"name": "Twin"},
           {"name": "A", "behaviours": [{"type": "SfEverything", "target": {"ref": "Twin"}}]}]})",
       nullptr, "inline.json", "objects[2].behaviours[0].target",
       "the path \"Twin\" is ambiguous: several objects named \"Twin\" at the top of the scene"},
      {"relative path outside a template", Everything(R"("target": {"ref": "./Panel"})"), nullptr, "inline.json",
       "objects[0].behaviours[0].target", "paths starting with \"./\" are for references inside a template"},
      {"unknown method", Everything(R"("onDone": [{"target": "Panel", "behaviour": "SfEverything", "method": "Fly"}])"),
       nullptr, "inline.json", "objects[0].behaviours[0].onDone[0].method", "SfEverything has no method \"Fly\""},
      {"wrong argument",
       R"({"objects": [{"name": "R", "behaviours": [{"type": "SfReceiver"}, {"type": "SfEverything",
           "onDone": [{"target": "R", "behaviour": "SfReceiver", "method": "Level", "arg": "high"}]}]}]})",
       nullptr, "inline.json", "objects[0].behaviours[1].onDone[0].arg", "expected a whole number, got the text \"high\""},
      {"argument for a method without one",
       R"({"objects": [{"name": "R", "behaviours": [{"type": "SfReceiver"}, {"type": "SfEverything",
           "onDone": [{"target": "R", "behaviour": "SfReceiver", "method": "Ping", "arg": 1}]}]}]})",
       nullptr, "inline.json", "objects[0].behaviours[1].onDone[0].arg", "the method \"Ping\" takes no argument"},
      {"object method other than SetActive", Everything(R"("onDone": [{"target": "Hud", "method": "Destroy"}])"), nullptr,
       "inline.json", "objects[0].behaviours[0].onDone[0].method", "objects have only the method \"SetActive\""},
      {"dangling call target", Everything(R"("onDone": [{"target": "Nowhere", "method": "SetActive", "arg": true}])"),
       nullptr, "inline.json", "objects[0].behaviours[0].onDone[0].target", "no object \"Nowhere\""},
      {"call without method", Everything(R"("onDone": [{"target": "Hud"}])"), nullptr, "inline.json",
       "objects[0].behaviours[0].onDone[0]", "a call needs a \"method\""},
      {"unknown template", Everything(R"("rowTemplate": "Ghost")"), nullptr, "inline.json",
       "objects[0].behaviours[0].rowTemplate", "no template \"Ghost\": not in this file's templates and no file"},
      {"template name leaving the directory", Everything(R"("rowTemplate": "../scenes/Hooks")"), nullptr, "inline.json",
       "objects[0].behaviours[0].rowTemplate", "is not a template name"},
      {"fault inside a scene template",
       R"({"templates": {"Row": {"children": [{"name": "L", "behaviours": [{"type": "SfEverything", "count": "x"}]}]}}})",
       nullptr, "inline.json", "templates.Row.children[0].behaviours[0].count", "expected a whole number"},
      {"dangling outside reference of a template",
       R"({"objects": [], "templates": {"Row": {"behaviours": [{"type": "SfLinker", "outside": {"ref": "Hud"}}]}}})",
       nullptr, "inline.json", "templates.Row.behaviours[0].outside", "no object \"Hud\""},
      {"dangling inner reference of a template",
       R"({"templates": {"Row": {"behaviours": [{"type": "SfLinker", "self": {"ref": "./Missing"}}]}}})", nullptr,
       "inline.json", "templates.Row.behaviours[0].self", "nothing named \"Missing\" under \".\""},
      {"malformed template file", "", "BrokenTemplateFile", "templates/BrokenBadge.json", "line 3, column 61",
       "not valid JSON"},
      {"unknown field in a template file", "", "TypoInTemplateFile", "templates/TypoBadge.json",
       "children[0].behaviours[0].lable", "SfReceiver has no field \"lable\""},
      {"malformed scene file", "", "Malformed", "scenes/Malformed.json", "line 4, column 5", "not valid JSON"},
      {"missing scene file", "", "NoSuchScene", "scenes/NoSuchScene.json", "", "the file cannot be read"},
      {"malformed text", R"({"objects": [)", nullptr, "inline.json", "line 1, column 14", "not valid JSON"},
      {"number beyond any float", Everything(R"("count": 1e400)"), nullptr, "inline.json",
       "objects[0].behaviours[0].count", "the number 1e400 is out of range (line 1, column"},
      {"objects nested 4000 levels deep", Nested(4000), nullptr, "inline.json",
       "objects[0].children[0] ... children[0].children[0]", "nested deeper than 128 levels of objects and arrays"},
      {"templates nested into 150 levels of objects", NestedTemplates(), nullptr, "inline.json",
       "templates.T3.children[0].children[0].children[0].children[0].children[0].children[0]",
       "objects nested deeper than 100 levels, template copies included"},
      {"top level not an object", "[]", nullptr, "inline.json", "", "expected a scene (a JSON object), got an array"},
      {"unknown top-level key", R"({"object": []})", nullptr, "inline.json", "object", "unknown key \"object\" in a scene"},
      {"unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})", nullptr, "inline.json", "objects[0].colour",
       "unknown key \"colour\" in an object"},
      {"object without a name", R"({"objects": [{"children": []}]})", nullptr, "inline.json", "objects[0]",
       "an object needs a \"name\""},
      {"name with a slash", R"({"objects": [{"name": "A/B"}]})", nullptr, "inline.json", "objects[0].name",
       "cannot be an object name"},
      {"layer out of range", R"({"objects": [{"name": "A", "layer": 32}]})", nullptr, "inline.json", "objects[0].layer",
       "a layer goes from 0 to 31"},
      {"transform and rect", R"({"objects": [{"name": "A", "transform": {}, "rect": {}}]})", nullptr, "inline.json",
       "objects[0]", "a \"transform\" or a \"rect\", not both"},
      {"unknown transform key", R"({"objects": [{"name": "A", "transform": {"positon": [0, 0, 0]}}]})", nullptr,
       "inline.json", "objects[0].transform.positon", "unknown key \"positon\" in a transform"},
      {"flat scale", R"({"objects": [{"name": "A", "transform": {"scale": [1, 0, 1]}}]})", nullptr, "inline.json",
       "objects[0].transform.scale", "a scale of 0 is out of range"},
      {"vast scale", R"({"objects": [{"name": "A", "transform": {"scale": 1e9}}]})", nullptr, "inline.json",
       "objects[0].transform.scale", "a scale of 1000000000 is out of range"},
      {"tiny scale of a child", R"({"objects": [{"name": "A", "children": [{"name": "B", "transform": {"scale": -1e-6}}]}]})",
       nullptr, "inline.json", "objects[0].children[0].transform.scale", "is out of range"},
      {"a hundred thousand objects at one spot", ManyObjects(100000), nullptr, "inline.json", "objects[6666]",
       "more than 20000 objects and behaviours"},
      {"duplicate id",
       R"({"objects": [{"name": "A", "behaviours": [{"type": "SfProbe", "id": "p"}, {"type": "SfProbe", "id": "p"}]}]})",
       nullptr, "inline.json", "objects[0].behaviours[1].id", "the id \"p\" is used twice"},
      {"several behaviours of the named type",
       R"({"objects": [{"name": "A", "behaviours": [{"type": "SfReceiver"}, {"type": "SfReceiver"},
           {"type": "SfEverything", "receiver": {"ref": "A", "behaviour": "SfReceiver"}}]}]})",
       nullptr, "inline.json", "objects[0].behaviours[2].receiver", "has several SfReceiver behaviours"},
      {"asset path leaving the assets", Everything(R"("picture": "../scenes/Hooks.json")"), nullptr, "inline.json",
       "objects[0].behaviours[0].picture", "an asset path is relative to the assets directory and stays inside it"},
      {"missing asset", Everything(R"("picture": "pictures/none.png")"), nullptr, "inline.json",
       "objects[0].behaviours[0].picture", "no asset file \"pictures/none.png\""},
  };
  return cases;
}

// Holds one engine for a whole test, so the cases of the table run one after another against the
// same running scene. A case that damaged that scene would also disturb the ones after it.
class SceneFileErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loader finds behaviours by their type name, so the test types have to be registered
    // before a scene file mentions them.
    sftest::RegisterTypes();
    harness.Engine().Scenes().Add("Good", [](Scene& scene) {
      scene.CreateObject("Keep")->AddBehaviour<sftest::Probe>();
    });
    // If the good scene does not load, there is nothing for the bad ones to leave untouched, so
    // the setup stops here.
    ASSERT_TRUE(harness.Engine().LoadSceneNow("Good"));
    // One frame lets the new scene start up, so that its own start events are recorded now and
    // removed by the clear below. Otherwise they would look like activity of a broken scene.
    harness.Step();
    keep = harness.Scene().Find("Keep");
    sftest::events.clear();
  }

  // Loads the case as a scene; the error it threw, if any.
  std::optional<SceneFileError> Load(const BadCase& c, bool& loaded) {
    std::optional<SceneFileError> error;
    // Scene files, templates and assets are looked up under the fixtures directory, also for
    // inline text, which can refer to them.
    SceneFileLoader loader(test::FixturesDirectory());
    // The callback fills the local error by reference, which works because the load has finished
    // when this call returns. Each case uses the name "Bad", so the active scene's name tells
    // whether the load took effect.
    loaded = harness.Engine().LoadSceneNow("Bad", [&](Scene& scene) {
      try {
        // An empty text selects the fixture file, so a case that wants to test inline text cannot
        // use an empty string.
        if (c.json.empty()) {
          loader.LoadFile(test::FixtureScenePath(c.fixture), scene);
        } else {
          // The name given here stands in for a file name and is what the error reports as its
          // file.
          loader.LoadText(c.json, "inline.json", scene);
        }
      } catch (const SceneFileError& e) {
        // The error is copied, since the exception object does not outlive its handling. It is
        // then thrown on, because the engine must see the failure itself to drop the half-built
        // scene and return false.
        error = e;
        throw;
      }
    });
    return error;
  }

  test::EngineHarness harness;
  // Turns false when its object is destroyed, which shows whether the good scene is still there.
  Ref<SceneObject> keep;
};

TEST_F(SceneFileErrorTest, BadInputNamesTheFilePlaceAndProblemAndKeepsTheRunningScene) {
  for (const auto& c : Cases()) {
    SCOPED_TRACE(c.what);
    // Starts as true so that the false expected below has to come from the load.
    bool loaded = true;
    auto error = Load(c, loaded);
    EXPECT_FALSE(loaded);
    // Stops the whole test and not just this case, because the lines below read the error.
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->File().ends_with(c.file)) << error->what();
    EXPECT_EQ(error->Place(), c.place) << error->what();
    // Searches for a part of the text, as many problems go on with details such as a list of the
    // known names.
    EXPECT_NE(error->Problem().find(c.problem), std::string::npos) << error->what();
    // The full message must carry the file and the problem too, since it is the text that ends up
    // in the log.
    const std::string message = error->what();
    EXPECT_NE(message.find(c.file), std::string::npos);
    EXPECT_NE(message.find(c.problem), std::string::npos);

    // The running scene is untouched and nothing of the broken one ran.
    EXPECT_EQ(harness.Engine().ActiveSceneName(), "Good");
    EXPECT_TRUE(keep);
    // Keep is the only root of the good scene; an object left over from the failed load would
    // raise the count.
    EXPECT_EQ(harness.Scene().Roots().size(), 1u);
    // Runs a frame so that a behaviour of the broken scene that had survived would get its chance
    // to record something.
    harness.Step();
    EXPECT_TRUE(sftest::events.empty()) << testing::PrintToString(sftest::events);
    // Taking the last entry of an empty list is undefined, so this has to stop the test first. The
    // log keeps growing over the cases, and the last entry belongs to the current one.
    ASSERT_FALSE(harness.Log().Errors().empty());
    EXPECT_NE(harness.Log().Errors().back().find(message), std::string::npos) << "the load logs the whole message";
  }
}

TEST_F(SceneFileErrorTest, TheTablesScaffoldingLoadsWithoutAFault) {
  // So each case above fails for its own fault.
  bool loaded = false;
  // Uses the table's scaffolding with a number, a reference and an asset that are all valid. The
  // expected file, place and problem stay empty because Load reads only the text and the fixture.
  auto error = Load({"valid", Everything(R"("count": 3, "target": {"ref": "Hud"}, "picture": "pictures/flag.png")"), nullptr,
                     "", "", ""},
                    loaded);
  // The message is evaluated only when the check fails, and then there is an error to read.
  EXPECT_FALSE(error.has_value()) << error->what();
  EXPECT_TRUE(loaded);
  // "Bad" is just the name that Load gives to each scene; here it has to become the active one.
  EXPECT_EQ(harness.Engine().ActiveSceneName(), "Bad");
  EXPECT_FALSE(keep) << "a good load replaces the old scene";
}

}  // namespace
}  // namespace ragdash::platform
