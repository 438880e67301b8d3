/*
 * Runs the Harbour scene with a stored race and checks how RaceField places the cars and deals the
 * opponents' skills. FieldRun seeds the random source, stores the difficulty and the race, and
 * then loads the scene, because the field is set up from those values during the load. The tests
 * then read grid positions and skills back through the global RaceManager::instance. Skills are
 * sorted before they are compared with a band, since which car gets which skill depends on the
 * seed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/RaceInfo.h"
#include "platform/core/math/RandomSource.h"
#include "platform/core/time/Engine.h"
#include "platform/physics/AiDriver.h"
#include "race/Globals.h"
#include "race/RaceField.h"
#include "race/RaceManager.h"
#include "race/Vehicle.h"
#include "support/GameWorld.h"

namespace ragdash {
namespace {

using platform::Vector3;

// The real Harbour scene with a lap race of `opponents` stored, its first frame run.
struct FieldRun {
  // A band of 0 to 0 leaves the choice to the scene, and a negative difficulty writes no key,
  // which is how a setting never made is represented. Seeding must come before Load, or the deal
  // would not depend on the seed.
  FieldRun(int opponents, unsigned seed, float weakest = 0, float strongest = 0, int difficulty = -1) {
    world.Engine().Random().Seed(seed);
    if (difficulty >= 0) DataManager::Of(world.Engine()).Store().SetInt(DataManager::difficultyKey, difficulty);
    RaceInfo race("Field", 2, opponents, "Race_Harbour", std::nullopt, RaceMode::Circuit, Reward(100, 0), true);
    race.weakestSkill = weakest;
    race.strongestSkill = strongest;
    DataManager::Of(world.Engine()).SaveCurrentRaceInfo(race);
    world.Load("Race_Harbour");
    field = RaceManager::instance->Object().GetBehaviour<RaceField>();
  }
  Vector3 Slot(int i) const { return field->gridSlots[i]->GetTransform().Position(); }
  // Each racing opponent's skill, by name.
  std::map<std::string, float> Skills() const {
    // Cars that are switched off are left out, as they take no part in the race. Two cars of the
    // same name would share one entry, so a check on the size also shows that the names differ.
    std::map<std::string, float> skills;
    for (const auto& opponent : RaceManager::instance->opponents)
      if (opponent->ActiveSelf()) skills[opponent->GetBehaviour<Vehicle>()->name] = opponent->GetBehaviour<platform::AiDriver>()->Skill();
    return skills;
  }
  test::GameWorld world;
  RaceField* field = nullptr;
};

TEST(RaceFieldTest, TheOpponentsTakeTheFrontSlotsAndThePlayerTheOneBehindThem) {
  for (int opponents : {2, 3, 5}) {
    FieldRun run(opponents, 1);
    ASSERT_NE(run.field, nullptr);
    const auto& cars = RaceManager::instance->opponents;
    for (int i = 0; i < opponents; ++i)
      EXPECT_LT(Vector3::Distance(cars[i]->GetTransform().Position(), run.Slot(i)), 0.5f) << opponents << " opponents, car " << i;
    // Slots count from 0, so with 3 opponents they stand on slots 0 to 2 and the player on slot 3.
    // The largest case, 5 opponents, needs six slots in the scene.
    EXPECT_LT(Vector3::Distance(Globals::instance->playerTransform->GetTransform().Position(), run.Slot(opponents)), 0.5f)
        << "the player behind " << opponents << " opponents";
  }
}

TEST(RaceFieldTest, EachOpponentGetsASkillOfItsOwnFromWeakestToStrongestDealtBySeed) {
  std::set<std::map<std::string, float>> deals;
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    FieldRun run(3, seed);
    // Read before the second run is built: Skills() goes through the global manager and not
    // through the run it is called on, so afterwards it could describe the other race.
    std::map<std::string, float> skills = run.Skills();
    ASSERT_EQ(skills.size(), 3u);
    std::vector<float> values;
    for (const auto& [name, skill] : skills) values.push_back(skill);
    std::sort(values.begin(), values.end());
    EXPECT_FLOAT_EQ(values.front(), run.field->weakestSkill);
    // Three cars are spread evenly, so the middle one lies halfway: a band of 0.6 to 0.9 would
    // give 0.6, 0.75 and 0.9.
    EXPECT_FLOAT_EQ(values[1], (run.field->weakestSkill + run.field->strongestSkill) / 2);
    EXPECT_FLOAT_EQ(values.back(), run.field->strongestSkill);
    EXPECT_LT(run.field->weakestSkill, run.field->strongestSkill);
    FieldRun again(3, seed);
    EXPECT_EQ(again.Skills(), skills) << "seed " << seed << " deals alike every time";
    deals.insert(skills);
  }
  // Five seeds need not all differ, but at least two must, or the deal would be ignoring the seed.
  EXPECT_GT(deals.size(), 1u) << "every seed dealt the skills in the same order";
}

// A career race that gives its own band deals from it, on the same track as a race that leaves
// the band to the scene; a band that makes no sense is the scene's.
TEST(RaceFieldTest, ARaceOfItsOwnSkillBandDealsFromItInPlaceOfTheScenes) {
  struct Case {
    float weakest, strongest;
    bool own;
  };
  // A band of equal ends, 0.7 to 0.7, is valid and gives every car the same skill. One of zeros or
  // with its ends reversed falls back to the scene's.
  for (const Case& c : {Case{0.8f, 0.95f, true}, Case{0.7f, 0.7f, true}, Case{0, 0, false}, Case{0.9f, 0.6f, false}}) {
    SCOPED_TRACE(testing::Message() << c.weakest << " to " << c.strongest);
    FieldRun run(3, 1, c.weakest, c.strongest);
    std::vector<float> values;
    for (const auto& [name, skill] : run.Skills()) values.push_back(skill);
    ASSERT_EQ(values.size(), 3u);
    std::sort(values.begin(), values.end());
    EXPECT_NEAR(values.front(), c.own ? c.weakest : run.field->weakestSkill, 1e-3);
    EXPECT_NEAR(values.back(), c.own ? c.strongest : run.field->strongestSkill, 1e-3);
  }
}

// The difficulty setting moves the band the skills are dealt from: Easy below the scene's band,
// Hard at the top of it; never set, Normal or any other number the scene's own.
TEST(RaceFieldTest, TheDifficultySettingMovesTheOpponentsSkillBand) {
  struct Case {
    int stored;  // -1: never set
    const char* what;
  } cases[] = {{-1, "normal"}, {1, "normal"}, {0, "easy"}, {2, "hard"}, {7, "normal"}};
  for (const Case& c : cases) {
    FieldRun run(3, 1, 0, 0, c.stored);
    // The field's own members serve as the baseline under every setting: the difficulty shifts
    // what is dealt, not these two values.
    const float weakest = run.field->weakestSkill, strongest = run.field->strongestSkill;
    std::vector<float> values;
    for (const auto& [name, skill] : run.Skills()) values.push_back(skill);
    ASSERT_EQ(values.size(), 3u);
    std::sort(values.begin(), values.end());
    const std::string what = c.what;
    if (what == "normal") {
      EXPECT_FLOAT_EQ(values.front(), weakest) << c.stored;
      EXPECT_FLOAT_EQ(values.back(), strongest) << c.stored;
    } else if (what == "easy") {
      EXPECT_LT(values.front(), weakest) << "an easy field's slowest is slower than a normal one's";
      // The margin of 0.1 asks for a clear drop: with a strongest skill of 0.9 the best easy car
      // must be below 0.8.
      EXPECT_LT(values.back(), strongest - 0.1f) << "and so is its best";
      EXPECT_GT(values.front(), 0.0f);
    } else {
      // The slowest hard car must be at least 60% of the way up the band: for 0.6 to 0.9 that is
      // 0.6 + 0.3 * 0.6 = 0.78. The top does not move, so hard narrows the band from below.
      EXPECT_GE(values.front(), weakest + (strongest - weakest) * 0.6f) << c.stored << ": a hard field is near the best";
      EXPECT_FLOAT_EQ(values.back(), strongest) << c.stored;
    }
  }
}

}  // namespace
}  // namespace ragdash
