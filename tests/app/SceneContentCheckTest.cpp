/*
 * Runs SceneContentCheck over small asset folders with planted faults, and once over the real
 * assets, and compares the problem lines it returns with the expected ones. Each test calls
 * RegisterGameTypes before its first Run, so it can be run alone, and the call may be repeated
 * within one process. Scenes are written as JSON text into a TempDirectory, whose root, not its
 * scenes folder, is handed to Run. Tests that plant faults check the number of problems as well as
 * their text, so a fault reported twice or a false alarm fails too.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/SceneContentCheck.h"
#include "app/RegisterGameTypes.h"
#include "support/TempDirectory.h"

namespace ragdash::app {
namespace {

// Creates the missing parent folders first, because an ofstream does not create them. The stream
// is a temporary, so the file is closed when the statement ends and a Run straight after it sees
// the whole text. A second call on the same path replaces the content, which the tests with a
// second Run rely on.
void Write(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// A race scene: a race manager and, when `car` is given, Globals naming that object.
std::string RaceScene(const std::string& car, bool carIsAI = false) {
  // The reference is joined in as raw text, so `car` must need no JSON escaping. An empty `car`
  // leaves playerTransform out altogether instead of writing an empty reference.
  std::string globals = car.empty() ? R"({"type": "Globals"})" : R"({"type": "Globals", "playerTransform": {"ref": ")" + car + R"("}})";
  // The object "Car" with its Vehicle is written whatever the arguments are. RaceScene("")
  // therefore holds a car that Globals does not point to, and RaceScene("Car", true) points to one
  // that is marked as AI.
  return R"({"objects": [{"name": "Race", "behaviours": [{"type": "RaceManager"}, )" + globals +
         R"(]}, {"name": "Car", "behaviours": [{"type": "Vehicle", "name": "Player", "isAI": )" +
         (carIsAI ? "true" : "false") + "}]}]}";
}

// Race names are resolved from two places, the career ladder and the quick race button, and a
// scene that is found is then checked for a car the player drives.
TEST(SceneContentCheckTest, RacesNameScenesThatExistAndHoldACarForThePlayer) {
  RegisterGameTypes();
  test::TempDirectory assets;
  const auto scenes = assets.Path() / "scenes";
  // By index, race 0 is sound, 1 names no file, 2 and 3 share one scene without a player's car, 4
  // leads to an AI car, and 5 would reach an existing Menu.json by stepping out of the folder but
  // must still count as no scene. There are six buttons for the six races, so that no race is left
  // without one.
  Write(scenes / "Menu.json", R"({"objects": [
    {"name": "Ladder", "behaviours": [{"type": "CareerPanel", "races": [
      {"name": "Fine", "sceneName": "Race_Good"}, {"name": "Lost", "sceneName": "Race_Nope"},
      {"name": "Carless", "sceneName": "Race_NoCar"}, {"name": "Again", "sceneName": "Race_NoCar"},
      {"name": "Robots", "sceneName": "Race_AICar"}, {"name": "Sideways", "sceneName": "../Menu"}],
      "raceButtons": [{"ref": "B0"}, {"ref": "B1"}, {"ref": "B2"}, {"ref": "B3"}, {"ref": "B4"}, {"ref": "B5"}]}]},
    {"name": "B0", "behaviours": [{"type": "CareerRaceButton"}]}, {"name": "B1", "behaviours": [{"type": "CareerRaceButton"}]},
    {"name": "B2", "behaviours": [{"type": "CareerRaceButton"}]}, {"name": "B3", "behaviours": [{"type": "CareerRaceButton"}]},
    {"name": "B4", "behaviours": [{"type": "CareerRaceButton"}]}, {"name": "B5", "behaviours": [{"type": "CareerRaceButton"}]},
    {"name": "Quick", "behaviours": [{"type": "StartQuickRace", "raceInfo": {"name": "Q", "sceneName": "Race_Gone"}}]}]})");
  Write(scenes / "Race_Good.json", RaceScene("Car"));
  Write(scenes / "Race_NoCar.json", RaceScene(""));
  Write(scenes / "Race_AICar.json", RaceScene("Car", true));

  const std::vector<std::string> problems = SceneContentCheck::Run(assets.Path().string());
  struct Expected {
    const char* file;
    const char* text;
  };
  // Six rows describe five problems: the two Race_NoCar.json rows are parts of the same line,
  // split around text that is not compared. That line names "Carless", the first of the two races
  // that use the scene.
  const std::vector<Expected> expected = {
      {"Menu.json", "Ladder: CareerPanel.races[1].sceneName: the race \"Lost\" names the scene \"Race_Nope\", and there is no such scene"},
      {"Menu.json", "Ladder: CareerPanel.races[5].sceneName: the race \"Sideways\" names the scene \"../Menu\", and there is no such scene"},
      {"Menu.json", "Quick: StartQuickRace.raceInfo.sceneName: the race \"Q\" names the scene \"Race_Gone\""},
      {"Race_NoCar.json", "the race scene of \"Carless\" (" },
      {"Race_NoCar.json", "has no player's car: Globals.playerTransform names no object"},
      {"Race_AICar.json", "names \"Car\", which is no Vehicle the player drives"},
  };
  // A row matches when one problem begins with the full path of its file and contains its text, so
  // the right words under the wrong file do not count.
  for (const Expected& e : expected) {
    bool found = false;
    for (const std::string& p : problems)
      found = found || (p.starts_with((scenes / e.file).string() + ": ") && p.find(e.text) != std::string::npos);
    EXPECT_TRUE(found) << e.file << ": " << e.text << "\n" << testing::PrintToString(problems);
  }
  // Five is Lost, Sideways, Q, Race_NoCar and Race_AICar. "Again" uses the same scene as "Carless"
  // and must not add a sixth.
  EXPECT_EQ(problems.size(), 5u) << "one line per fault, a scene's fault once: " << testing::PrintToString(problems);
}

// The catalogue against the scenes: each planted inconsistency is found, once, where it is.
TEST(SceneContentCheckTest, TheScenesCarryExactlyTheCatalogue) {
  RegisterGameTypes();
  test::TempDirectory assets;
  const auto scenes = assets.Path() / "scenes";
  // Three faults lie in the catalogue itself: Race_Unbuilt gets no scene file, "Two" is a Sprint
  // on Race_A, which is not marked pointToPoint, and "Three" names a track that is not listed.
  Write(assets.Path() / "catalogue.json", R"({
    "cars": [{"name": "Red", "price": 0, "tuning": {"mass": 900}}, {"name": "Blue", "price": 10}],
    "drivers": [{"name": "Ann"}, {"name": "Bob"}],
    "tracks": [{"scene": "Race_A", "theme": "snow"}, {"scene": "Race_Unbuilt", "pointToPoint": true}],
    "career": [{"name": "One", "track": "Race_A", "mode": "Circuit", "laps": 2, "opponents": 3, "prize": 100},
               {"name": "Two", "track": "Race_A", "mode": "Sprint", "laps": 1, "opponents": 4, "prize": 200},
               {"name": "Three", "track": "Race_Gone", "mode": "Circuit", "laps": 1, "opponents": 1, "prize": 1}]})");
  // Race "Two" is on the ladder with the wrong mode, "Three" has no button, and Ann is missing
  // from the driver showroom.
  Write(scenes / "Menu.json", R"({"objects": [
    {"name": "Ladder", "behaviours": [{"type": "CareerPanel", "races": [
      {"name": "One", "sceneName": "Race_A", "raceMode": "Circuit", "laps": 2, "opponentsCount": 3, "reward": {"moneyReward": 100}},
      {"name": "Two", "sceneName": "Race_A", "raceMode": "Circuit", "laps": 1, "opponentsCount": 4, "reward": {"moneyReward": 200}},
      {"name": "Three", "sceneName": "Race_A", "raceMode": "Circuit", "laps": 1, "opponentsCount": 1, "reward": {"moneyReward": 1}}],
      "raceButtons": [{"ref": "B0"}, {"ref": "B1"}]}]},
    {"name": "B0", "behaviours": [{"type": "CareerRaceButton"}]}, {"name": "B1", "behaviours": [{"type": "CareerRaceButton"}]},
    {"name": "Cars", "behaviours": [{"type": "CarShowroomManager", "carModels": [{"ref": "Red"}, {"ref": "Blue"}]}]},
    {"name": "Drivers", "behaviours": [{"type": "RagdollShowroomManager", "ragdollModels": [{"ref": "Bob"}]}]},
    {"name": "Red"}, {"name": "Blue"}, {"name": "Bob"}]})");
  // Race_A holds a proper player's car, so it adds no problem of its own. Race_Stray is equally
  // sound, and its only fault is that no track names it.
  Write(scenes / "Race_A.json", RaceScene("Car"));
  Write(scenes / "Race_Stray.json", RaceScene("Car"));

  const std::vector<std::string> problems = SceneContentCheck::Run(assets.Path().string());
  const std::string catalogue = (assets.Path() / "catalogue.json").string();
  // One mistake can show up in several places. "Two" gives a line in the menu, where its mode
  // differs, and one in the catalogue; "Three" gives two in the menu, for its button and its
  // track, and one in the catalogue. Leaving out Ann moves Bob to position 0, so driver 0 does not
  // match and driver 1 is absent. With Race_Unbuilt and Race_Stray that makes nine.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {(scenes / "Menu.json").string(), "Ladder: CareerPanel.races[2]: the race \"Three\" has no button"},
      {(scenes / "Menu.json").string(), "Ladder: CareerPanel.races[1]: \"Two\" (Race_A, Circuit, 1 laps"},
      {(scenes / "Menu.json").string(), "RagdollShowroomManager.ragdollModels[0]: \"Bob\" where the catalogue's driver 0 is \"Ann\""},
      {(scenes / "Menu.json").string(), "the catalogue's driver 1 \"Bob\" is not here"},
      {catalogue, "tracks[1]: the track \"Race_Unbuilt\" has no scene"},
      {catalogue, "career[1]: the Sprint race \"Two\" is on \"Race_A\", a circuit"},
      {catalogue, "career[2]: the race \"Three\" names the track \"Race_Gone\", which is no track of the catalogue"},
      {(scenes / "Race_Stray.json").string(), "the race scene \"Race_Stray\" is no track of the catalogue"},
      {(scenes / "Menu.json").string(), "Ladder: CareerPanel.races[2]: \"Three\" (Race_A"},
  };
  for (const auto& [file, text] : expected) {
    int found = 0;
    // The && is evaluated before the +=, so each problem adds 0 or 1, and the count shows
    // duplicates that a plain flag would hide.
    for (const std::string& p : problems) found += p.starts_with(file + ": ") && p.find(text) != std::string::npos;
    EXPECT_EQ(found, 1) << file << ": " << text << "\n" << testing::PrintToString(problems);
  }
  EXPECT_EQ(problems.size(), expected.size()) << testing::PrintToString(problems);

  // A catalogue that cannot be read is one problem, saying where.
  Write(assets.Path() / "catalogue.json", R"({"cars": [{"name": "Red", "price": "free"}]})");
  // The scenes from the first half are still in place; only the catalogue has changed.
  const std::vector<std::string> unreadable = SceneContentCheck::Run(assets.Path().string());
  // Must stop the test on failure, since back() on an empty vector is undefined.
  ASSERT_FALSE(unreadable.empty());
  // Only the last problem is examined, so this also expects the catalogue's problem to come at the
  // end of the list.
  EXPECT_NE(unreadable.back().find(catalogue + ": cars[0].price: expected a whole number"), std::string::npos)
      << testing::PrintToString(unreadable);
}

// The font is cut down to what the game draws: a label with a character it lacks is reported
// with its place and the character; one it has is not.
TEST(SceneContentCheckTest, LabelsWithCharactersTheInterfaceFontLacksAreReported) {
  RegisterGameTypes();
  test::TempDirectory assets;
  std::filesystem::create_directories(assets.Path() / "fonts");
  // The check gets the game's real font, so the expected result depends on which glyphs that file
  // holds: adding U+2713 or U+03C0 to it would break this test.
  std::filesystem::copy_file(RAGDASH_SOURCE_DIR "/assets/fonts/DejaVuSans-Bold.ttf", assets.Path() / "fonts/DejaVuSans-Bold.ttf");
  const auto menu = assets.Path() / "scenes" / "Menu.json";
  Write(menu, R"({"objects": [
    {"name": "Title", "behaviours": [{"type": "TextLabel", "text": "Caf\u00e9 100$\nLap 1/3"}]},
    {"name": "Panel", "children": [{"name": "Tick", "behaviours": [{"type": "TextLabel", "text": "Done \u2713 \u2713 \u03c0"}]}]}]})");
  const std::vector<std::string> problems = SceneContentCheck::Run(assets.Path().string());
  ASSERT_EQ(problems.size(), 1u) << testing::PrintToString(problems);
  EXPECT_TRUE(problems[0].starts_with(menu.string() + ": Panel/Tick: TextLabel.text")) << problems[0];
  // U+2713 occurs twice in the label but is listed once. The space after U+03C0 in the searched
  // text makes sure that no further character follows in the list.
  EXPECT_NE(problems[0].find("no glyph for U+2713, U+03C0 "), std::string::npos) << problems[0];

  // A font file that is no font is one problem naming it.
  Write(assets.Path() / "fonts/DejaVuSans-Bold.ttf", "not a font");
  // The label with missing glyphs is still there, yet one problem is expected: with an unreadable
  // font, labels are not reported as well.
  const std::vector<std::string> broken = SceneContentCheck::Run(assets.Path().string());
  ASSERT_EQ(broken.size(), 1u) << testing::PrintToString(broken);
  EXPECT_NE(broken[0].find("DejaVuSans-Bold.ttf: not a TrueType font"), std::string::npos) << broken[0];
}

// A sound file that does not decode is reported by name: the game would only log it and race on
// in silence.
TEST(SceneContentCheckTest, SoundFilesThatDoNotDecodeAreReported) {
  RegisterGameTypes();
  test::TempDirectory assets;
  // A scene without objects has nothing to report, so the single problem expected below has to
  // come from the sounds.
  Write(assets.Path() / "scenes" / "Menu.json", R"({"objects": []})");
  std::filesystem::create_directories(assets.Path() / "sounds");
  std::filesystem::copy_file(RAGDASH_FIXTURES_DIR "/sounds/tone.ogg", assets.Path() / "sounds/tone.ogg");
  std::ifstream in(RAGDASH_FIXTURES_DIR "/sounds/tone.ogg", std::ios::binary);
  // The extra parentheses around the first iterator are needed, as without them the line would
  // declare a function. Binary mode above keeps the bytes unchanged.
  const std::string tone((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The cut file starts with the same bytes as the good one beside it, so a check of the opening
  // bytes alone would not tell them apart.
  Write(assets.Path() / "sounds" / "cut.ogg", tone.substr(0, 100));
  Write(assets.Path() / "sounds" / "notes.txt", "not a sound, not looked at");
  const std::vector<std::string> problems = SceneContentCheck::Run(assets.Path().string());
  ASSERT_EQ(problems.size(), 1u) << testing::PrintToString(problems);
  EXPECT_TRUE(problems[0].starts_with((assets.Path() / "sounds" / "cut.ogg").string() + ": ")) << problems[0];
}

// Numbers that would make a race that never ends, or a prize that takes money, are reported
// by --check-scenes with the file and place, as the load itself refuses them.
TEST(SceneContentCheckTest, NumbersARaceCannotBeRunWithAreReported) {
  RegisterGameTypes();
  // `race` and `car` are JSON fragments pasted into the scene, and an empty one adds nothing, so
  // each case has one bad number. `place` counts from zero: objects[1].behaviours[1] is the
  // VehicleController, which follows the Vehicle in the second object.
  const struct {
    std::string name;
    std::string race;  // fields of a ladder race
    std::string car;   // fields of the player's car controller
    std::string place;
    std::string problem;
  } cases[] = {
      {"NegativeLaps", R"("laps": -3)", "", "objects[0].behaviours[0].races[0].laps", "-3 is below 1"},
      {"NoLaps", R"("laps": 0)", "", "objects[0].behaviours[0].races[0].laps", "0 is below 1"},
      {"NegativeOpponents", R"("opponentsCount": -1)", "", "objects[0].behaviours[0].races[0].opponentsCount",
       "-1 is below 0"},
      {"PrizeThatTakesMoney", R"("reward": {"moneyReward": -2147483648})", "",
       "objects[0].behaviours[0].races[0].reward.moneyReward", "-2147483648 is below 0"},
      {"NoTorque", "", R"("engineTorque": 0)", "objects[1].behaviours[1].engineTorque", "0 is not above 0"},
      {"NegatedSpeed", "", R"("maxSpeed": -180)", "objects[1].behaviours[1].maxSpeed", "-180 is not above 0"},
      {"NoGrip", "", R"("tyreGrip": 0)", "objects[1].behaviours[1].tyreGrip", "0 is not above 0"},
      {"NoWheels", "", R"("wheelRadius": 0)", "objects[1].behaviours[1].wheelRadius", "0 is not from 0.01 to 10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case keeps one case's files out of the next one's result.
    test::TempDirectory assets;
    const auto scenes = assets.Path() / "scenes";
    // The fixed "laps": 2 comes before the case's own fields. For the laps cases the key therefore
    // appears twice, and the expected "-3 is below 1" relies on the later value being the one
    // read.
    Write(scenes / "Menu.json", R"({"objects": [{"name": "Ladder", "behaviours": [{"type": "CareerPanel", "races": [
      {"name": "R", "laps": 2, "sceneName": "Race_Good")" + (c.race.empty() ? "" : ", " + c.race) + "}]}]}, " +
                                   R"({"name": "Car", "behaviours": [{"type": "Vehicle", "name": "Player"},
      {"type": "VehicleController")" + (c.car.empty() ? "" : ", " + c.car) + "}]}]}");
    // Gives the ladder race a real scene with a player's car, so that the bad number is the only
    // thing to report.
    Write(scenes / "Race_Good.json", RaceScene("Car"));
    const std::vector<std::string> problems = SceneContentCheck::Run(assets.Path().string());
    ASSERT_EQ(problems.size(), 1u) << testing::PrintToString(problems);
    EXPECT_TRUE(problems[0].starts_with((scenes / "Menu.json").string() + ": " + c.place + ": " + c.problem))
        << problems[0];
  }
}

// Guards the shipped assets, so a change to them alone can make it fail. Comparing with an empty
// vector, instead of testing empty(), makes a failure print the problems found.
TEST(SceneContentCheckTest, TheGamesOwnContentFits) {
  RegisterGameTypes();
  EXPECT_EQ(SceneContentCheck::Run(RAGDASH_SOURCE_DIR "/assets"), std::vector<std::string>{});
}

}  // namespace
}  // namespace ragdash::app
