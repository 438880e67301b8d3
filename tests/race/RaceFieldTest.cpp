#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/RaceInfo.h"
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
  FieldRun(int opponents, unsigned seed, float weakest = 0, float strongest = 0) {
    world.Engine().Random().Seed(seed);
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
    EXPECT_LT(Vector3::Distance(Globals::instance->playerTransform->GetTransform().Position(), run.Slot(opponents)), 0.5f)
        << "the player behind " << opponents << " opponents";
  }
}

TEST(RaceFieldTest, EachOpponentGetsASkillOfItsOwnFromWeakestToStrongestDealtBySeed) {
  std::set<std::map<std::string, float>> deals;
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    FieldRun run(3, seed);
    std::map<std::string, float> skills = run.Skills();
    ASSERT_EQ(skills.size(), 3u);
    std::vector<float> values;
    for (const auto& [name, skill] : skills) values.push_back(skill);
    std::sort(values.begin(), values.end());
    EXPECT_FLOAT_EQ(values.front(), run.field->weakestSkill);
    EXPECT_FLOAT_EQ(values[1], (run.field->weakestSkill + run.field->strongestSkill) / 2);
    EXPECT_FLOAT_EQ(values.back(), run.field->strongestSkill);
    EXPECT_LT(run.field->weakestSkill, run.field->strongestSkill);
    FieldRun again(3, seed);
    EXPECT_EQ(again.Skills(), skills) << "seed " << seed << " deals alike every time";
    deals.insert(skills);
  }
  EXPECT_GT(deals.size(), 1u) << "every seed dealt the skills in the same order";
}

// A career race that gives its own band deals from it, on the same track as a race that leaves
// the band to the scene; a band that makes no sense is the scene's.
TEST(RaceFieldTest, ARaceOfItsOwnSkillBandDealsFromItInPlaceOfTheScenes) {
  struct Case {
    float weakest, strongest;
    bool own;
  };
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

}  // namespace
}  // namespace ragdash
