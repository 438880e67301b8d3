/*
 * Checks that races can be written by hand in a scene file and that mistakes in them are reported
 * with their exact place. A test behaviour exposes RaceInfo fields through the type registry, and
 * the fixture wraps a JSON fragment in a minimal scene and loads it. The tests then inspect the
 * resulting objects or the logged error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/RaceInfo.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Scene.h"
#include "platform/core/reflect/TypeRegistry.h"
#include "platform/media/SpriteAsset.h"
#include "support/EngineHarness.h"
#include "support/SceneFixtures.h"

namespace ragdash {
namespace {

// Holds authored races the way the career panel does.
class RaceList : public platform::Behaviour {
 public:
  std::vector<RaceInfo> races;
  RaceInfo quickRace;
  // These strings are the names used in the JSON and in error paths, so renaming one changes both.
  static void Describe(platform::TypeBuilder<RaceList>& t) {
    t.Field("races", &RaceList::races).Field("quickRace", &RaceList::quickRace);
  }
};

class RaceInfoSceneFileTest : public ::testing::Test {
 protected:
  // The type must be registered before Load, because the scene text refers to the behaviour by
  // this name.
  void SetUp() override {
    platform::TypeRegistry::Global().Register<RaceList>("RaceInfoTestRaceList");
  }

  // The fragment is pasted after a comma inside the behaviour object, so it must hold at least one
  // member. Returns null when the scene fails to load; otherwise the pointer refers to an object
  // owned by the scene.
  RaceList* Load(const std::string& fields) {
    std::string json = R"({"objects": [{"name": "Career", "behaviours": [{"type": "RaceInfoTestRaceList", )" + fields +
                       "}]}]}";
    if (!test::LoadSceneText(harness, json)) return nullptr;
    return harness.Scene().Find("Career")->GetBehaviour<RaceList>();
  }

  // The fixtures directory is the root from which picture paths such as pictures/flag.png are
  // resolved.
  test::EngineHarness harness{{.assetsDir = test::FixturesDirectory()}};
};

TEST_F(RaceInfoSceneFileTest, RacesAreAuthoredByTheirFieldNames) {
  // Race A names its mode and race B gives the number 2, which must read as Sprint. B and the
  // quick race leave fields out to show their defaults.
  RaceList* list = Load(R"(
    "races": [
      {"name": "A", "laps": 3, "opponentsCount": 2, "sceneName": "S", "sprite": "pictures/flag.png",
       "raceMode": "Circuit", "reward": {"moneyReward": 500, "diamondsReward": 9}, "careerRace": true},
      {"name": "B", "laps": 1, "sceneName": "Hills", "raceMode": 2, "reward": {"moneyReward": 20}}
    ],
    "quickRace": {"name": "Quick", "sprite": ""})");
  ASSERT_NE(list, nullptr) << testing::PrintToString(harness.Log().Errors());
  ASSERT_EQ(list->races.size(), 2u);

  const RaceInfo& a = list->races[0];
  EXPECT_EQ(a.ToString(), "A, 3, S, 500, Circuit");
  // Opponents, diamonds and the career flag are checked separately because ToString shows only
  // name, laps, scene, money and mode.
  EXPECT_EQ(a.opponentsCount, 2);
  EXPECT_EQ(a.reward, Reward(500, 9));
  EXPECT_TRUE(a.careerRace);
  ASSERT_TRUE(a.sprite.has_value());
  EXPECT_EQ(a.sprite->SourceTexture()->Width(), 4);
  EXPECT_EQ(a.sprite->SourceTexture()->Height(), 2);
  EXPECT_EQ(a.sprite->SourceTexture()->PixelAt(0, 0), (platform::Rgba8{255, 0, 0, 255}));

  const RaceInfo& b = list->races[1];
  EXPECT_EQ(b.ToString(), "B, 1, Hills, 20, Sprint");
  EXPECT_EQ(b.reward.diamondsReward, 0);
  EXPECT_FALSE(b.careerRace);
  EXPECT_FALSE(b.sprite.has_value());
  // An empty path means no picture and is not treated as a missing file.
  EXPECT_FALSE(list->quickRace.sprite.has_value());
  EXPECT_EQ(list->quickRace.raceMode, RaceMode::LastManStanding);
}

// Indexes in the reported path count from zero. In the first case the empty race at 0 is accepted,
// so the error points to races[1].
TEST_F(RaceInfoSceneFileTest, AMisauthoredRaceNamesItsPlace) {
  struct Case {
    std::string fields;
    std::string expected;
  };
  const Case cases[] = {
      {R"("races": [{}, {"raceMode": "Drift"}])",
       "objects[0].behaviours[0].races[1].raceMode: unknown value \"Drift\" (one of: LastManStanding (0), Circuit (1), "
       "Sprint (2), TimeTrial (3))"},
      {R"("quickRace": {"reward": {"money": 5}})", "objects[0].behaviours[0].quickRace.reward.money: unknown field"},
      {R"("quickRace": {"laps": "3"})", "objects[0].behaviours[0].quickRace.laps: expected a whole number"},
      {R"("quickRace": {"sprite": "pictures/missing.png"})",
       "objects[0].behaviours[0].quickRace.sprite: no asset file \"pictures/missing.png\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Load(c.fields), nullptr) << c.fields;
    // Stops here if nothing was logged, because calling back() on an empty list is undefined.
    ASSERT_FALSE(harness.Log().Errors().empty());
    // Looks at the newest error, the one from this load, and searches within it, so text around
    // the expected part is allowed.
    EXPECT_NE(harness.Log().Errors().back().find("inline.json: " + c.expected), std::string::npos)
        << harness.Log().Errors().back();
  }
}

}  // namespace
}  // namespace ragdash
