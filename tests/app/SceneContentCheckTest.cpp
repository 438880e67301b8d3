/*
 * Checks that the content check finds races whose scene is absent or has no car for the player.
 * The first test writes small scene files into a temporary assets directory, runs the check on it
 * and looks for the expected lines in the returned list. The second runs the same check on the
 * project's own assets and expects an empty list. Game types are registered before each run, since
 * the scenes name behaviours by type.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/SceneContentCheck.h"
#include "app/RegisterGameTypes.h"
#include "support/TempDirectory.h"

namespace ragdash::app {
namespace {

void Write(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the check reads it.
  std::ofstream(path) << text;
}

// A race scene: a race manager and, when `car` is given, Globals naming that object.
std::string RaceScene(const std::string& car, bool carIsAI = false) {
  // Only the reference depends on the argument. The Vehicle below is present either way, so the
  // scene without a reference fails on Globals and not on a missing car.
  std::string globals = car.empty() ? R"({"type": "Globals"})" : R"({"type": "Globals", "playerTransform": {"ref": ")" + car + R"("}})";
  return R"({"objects": [{"name": "Race", "behaviours": [{"type": "RaceManager"}, )" + globals +
         R"(]}, {"name": "Car", "behaviours": [{"type": "Vehicle", "name": "Player", "isAI": )" +
         (carIsAI ? "true" : "false") + "}]}]}";
}

TEST(SceneContentCheckTest, RacesNameScenesThatExistAndHoldACarForThePlayer) {
  RegisterGameTypes();
  test::TempDirectory assets;
  const auto scenes = assets.Path() / "scenes";
  Write(scenes / "Menu.json", R"({"objects": [
    {"name": "Ladder", "behaviours": [{"type": "CareerPanel", "races": [
      {"name": "Fine", "sceneName": "Race_Good"}, {"name": "Lost", "sceneName": "Race_Nope"},
      {"name": "Carless", "sceneName": "Race_NoCar"}, {"name": "Again", "sceneName": "Race_NoCar"},
      {"name": "Robots", "sceneName": "Race_AICar"}, {"name": "Sideways", "sceneName": "../Menu"}]}]},
    {"name": "Quick", "behaviours": [{"type": "StartQuickRace", "raceInfo": {"name": "Q", "sceneName": "Race_Gone"}}]}]})");
  Write(scenes / "Race_Good.json", RaceScene("Car"));
  Write(scenes / "Race_NoCar.json", RaceScene(""));
  Write(scenes / "Race_AICar.json", RaceScene("Car", true));

  // Two menu races name absent scenes, the quick race names a third, and Race_NoCar and Race_AICar
  // add one line each: five in all, with Race_Good adding none.
  const std::vector<std::string> problems = SceneContentCheck::Run(assets.Path().string());
  struct Expected {
    const char* file;
    const char* text;
  };
  // Six expectations cover five lines, because both Race_NoCar texts are parts of one line. That
  // line names Carless, the first race to use the scene, and not Again.
  const std::vector<Expected> expected = {
      {"Menu.json", "Ladder: CareerPanel.races[1].sceneName: the race \"Lost\" names the scene \"Race_Nope\", and there is no such scene"},
      {"Menu.json", "Ladder: CareerPanel.races[5].sceneName: the race \"Sideways\" names the scene \"../Menu\", and there is no such scene"},
      {"Menu.json", "Quick: StartQuickRace.raceInfo.sceneName: the race \"Q\" names the scene \"Race_Gone\""},
      {"Race_NoCar.json", "the race scene of \"Carless\" (" },
      {"Race_NoCar.json", "has no player's car: Globals.playerTransform names no object"},
      {"Race_AICar.json", "names \"Car\", which is no Vehicle the player drives"},
  };
  for (const Expected& e : expected) {
    bool found = false;
    for (const std::string& p : problems)
      found = found || (p.starts_with((scenes / e.file).string() + ": ") && p.find(e.text) != std::string::npos);
    EXPECT_TRUE(found) << e.file << ": " << e.text << "\n" << testing::PrintToString(problems);
  }
  EXPECT_EQ(problems.size(), 5u) << "one line per fault, a scene's fault once: " << testing::PrintToString(problems);
}

TEST(SceneContentCheckTest, TheGamesOwnContentFits) {
  RegisterGameTypes();
  // Comparing whole lists instead of testing for emptiness makes a failure print the problems
  // found.
  EXPECT_EQ(SceneContentCheck::Run(RAGDASH_SOURCE_DIR "/assets"), std::vector<std::string>{});
}

}  // namespace
}  // namespace ragdash::app
