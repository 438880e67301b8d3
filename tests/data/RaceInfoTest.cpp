/*
 * Checks the one-line text a race gives for itself, and that its constructor puts each argument in
 * the matching field. Both tests work on plain values, without an engine, a scene or a store.
 */
#include "data/RaceInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ragdash {
namespace {

TEST(RaceInfo, ToStringJoinsNameLapsSceneMoneyAndMode) {
  struct Case {
    RaceInfo race;
    std::string expected;
  };
  // The opponent count, the diamonds and the career flag are left out of the text: the first row
  // has 2 opponents and 9 diamonds, yet gives only "A, 3, S, 500, Circuit".
  const Case cases[] = {
      {RaceInfo("A", 3, 2, "S", std::nullopt, RaceMode::Circuit, Reward(500, 9), true), "A, 3, S, 500, Circuit"},
      {RaceInfo("Dunes", 1, 0, "Desert", std::nullopt, RaceMode::LastManStanding, Reward(0, 0), false),
       "Dunes, 1, Desert, 0, LastManStanding"},
      {RaceInfo("B", 12, 5, "Hills", std::nullopt, RaceMode::Sprint, Reward(-20, 0), false), "B, 12, Hills, -20, Sprint"},
      {RaceInfo("", 0, 0, "", std::nullopt, RaceMode::LastManStanding, Reward(), false), ", 0, , 0, LastManStanding"},
      // Names are values, never patterns.
      {RaceInfo("{0} Cup", 2, 1, "{1}", std::nullopt, RaceMode::Circuit, Reward(1000000, 0), false),
       "{0} Cup, 2, {1}, 1000000, Circuit"},
      // A mode number without a name (a hand-edited store) shows as its number.
      {RaceInfo("C", 2, 1, "S", std::nullopt, static_cast<RaceMode>(7), Reward(5, 0), false), "C, 2, S, 5, 7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.race.ToString(), c.expected);
  }
}

TEST(RaceInfo, ConstructorTakesTheFieldsInOrder) {
  auto texture = std::make_shared<const platform::Texture>(4, 4);
  auto sprite = platform::Sprite::Create(texture, {0, 0, 4, 4}, {});
  ASSERT_TRUE(sprite);
  // Laps and opponents get different numbers (3 and 4), as do money and diamonds (500 and 7), so
  // two swapped arguments of the same type would fail below.
  RaceInfo race("Name", 3, 4, "Scene", sprite, RaceMode::Sprint, Reward(500, 7), true);
  EXPECT_EQ(race.name, "Name");
  EXPECT_EQ(race.laps, 3);
  EXPECT_EQ(race.opponentsCount, 4);
  EXPECT_EQ(race.sceneName, "Scene");
  ASSERT_TRUE(race.sprite);
  EXPECT_EQ(race.sprite->SourceTexture(), texture);
  EXPECT_EQ(race.raceMode, RaceMode::Sprint);
  EXPECT_EQ(race.reward, Reward(500, 7));
  EXPECT_TRUE(race.careerRace);
}

}  // namespace
}  // namespace ragdash
