#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/scene/RectTransform.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/Engine.h"
#include "platform/ui/TextLabel.h"
#include "race/Minimap.h"
#include "race/PositionBadge.h"
#include "race/PositionDisplayBar.h"
#include "race/PositionsPanel.h"
#include "race/RaceClock.h"
#include "race/RaceManager.h"
#include "race/RaceProxy.h"
#include "race/Vehicle.h"
#include "support/GameWorld.h"

namespace ragdash {
namespace {

using platform::Vector2;

TEST(RaceHudTest, TimesAndPlacesAreWrittenAsRacersReadThem) {
  const struct {
    float seconds;
    const char* shown;
  } times[] = {{0, "0:00.00"}, {3.456f, "0:03.45"}, {59.999f, "0:59.99"}, {61.239f, "1:01.23"},
               {600.5f, "10:00.50"}, {-2, "0:00.00"}, {std::nanf(""), "0:00.00"}};
  for (const auto& t : times) {
    char buffer[16];
    RaceClock::FormatTime(t.seconds, buffer);
    EXPECT_STREQ(buffer, t.shown) << t.seconds;
  }
  const struct {
    int place;
    const char* shown;
  } places[] = {{1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {11, "11th"}, {12, "12th"},
                {13, "13th"}, {21, "21st"}, {22, "22nd"}, {0, ""}};
  for (const auto& p : places) {
    char buffer[16];
    PositionBadge::PlaceText(p.place, buffer);
    EXPECT_STREQ(buffer, p.shown) << p.place;
  }
}

// On the real Harbour race: the clock runs from "GO!", each lap's time and the best so far show
// under it, the badge names the player's place as the standings list does, and the minimap has
// the circuit and a dot per car, the player's where the player's car is.
TEST(RaceHudTest, TheRaceScreenShowsTheClockLapTimesPlaceAndMap) {
  test::GameWorld world;
  world.StartRace("Harbour", "Race_Harbour");
  ASSERT_TRUE(world.harness.StepUntil([&] { return RaceManager::instance->CountTime(); }, 60 * 5));
  EXPECT_EQ(world.Label("Canvas/GameUI/Timer"), "0:00.00");
  world.harness.StepSeconds(2.1);
  EXPECT_EQ(world.Label("Canvas/GameUI/Timer").substr(0, 5), "0:02.");
  EXPECT_EQ(world.Label("Canvas/GameUI/LapTimes"), "");

  // Two laps reported, the second quicker: both times as the clock gave them.
  RaceProxy& lap = world.Get<RaceProxy>("PlayerCar");
  lap.LapComplete();
  world.harness.Step();
  const RaceClock& clock = world.Get<RaceClock>("Canvas/GameUI/Timer");
  const float first = clock.LastLap();
  EXPECT_NEAR(first, RaceManager::instance->RaceTime(), 0.05f);
  world.harness.StepSeconds(1);
  lap.LapComplete();
  world.harness.Step();
  EXPECT_NEAR(clock.LastLap(), 1, 0.05f);
  EXPECT_FLOAT_EQ(clock.BestLap(), clock.LastLap());
  char last[16], best[16];
  RaceClock::FormatTime(clock.LastLap(), last);
  RaceClock::FormatTime(clock.BestLap(), best);
  EXPECT_EQ(world.Label("Canvas/GameUI/LapTimes"), std::string("Last ") + last + "  Best " + best);

  // The badge and the standings list agree on the player's place.
  world.harness.StepSeconds(0.5);
  const auto& rows = world.Get<PositionsPanel>("Canvas/GameUI/Positions").bars;
  int row = 0;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i]->nameText->Text() == "Player") row = static_cast<int>(i) + 1;
  ASSERT_GT(row, 0);
  EXPECT_EQ(world.Get<PositionBadge>("Canvas/GameUI/Badge").Place(), row);
  char place[16];
  PositionBadge::PlaceText(row, place);
  EXPECT_EQ(world.Label("Canvas/GameUI/Badge"), place);

  const Minimap& map = world.Get<Minimap>("Canvas/GameUI/Minimap");
  const Vector2 half = world.Get("Canvas/GameUI/Minimap").GetRectTransform()->Size() * 0.5f;
  int cars = 0;
  for (Vehicle* car : world.Engine().FindBehaviours<Vehicle>()) {
    SCOPED_TRACE(car->name);
    platform::SceneObject* dot = map.DotOf(*car);
    ASSERT_NE(dot, nullptr);
    ++cars;
    const Vector2 at = dot->GetRectTransform()->AnchoredPosition();
    const Vector2 expected = map.MapPoint(car->GetTransform().Position());
    EXPECT_NEAR(at.x, expected.x, 0.5f);
    EXPECT_NEAR(at.y, expected.y, 0.5f);
    EXPECT_LE(std::fabs(at.x), half.x);
    EXPECT_LE(std::fabs(at.y), half.y);
  }
  EXPECT_EQ(cars, 6) << "the player and five opponents";
  EXPECT_GT(world.Get("Canvas/GameUI/Minimap/Track").ChildCount(), 10u) << "the circuit's dots";
}

}  // namespace
}  // namespace ragdash
