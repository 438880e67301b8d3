#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <filesystem>
#include <fstream>

#include "data/DataManager.h"
#include "data/RaceInfo.h"
#include "platform/core/scene/RectTransform.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/Engine.h"
#include "platform/physics/WaypointContainer.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "race/GhostLap.h"
#include "race/Globals.h"
#include "race/Minimap.h"
#include "race/PositionBadge.h"
#include "race/PositionDisplayBar.h"
#include "race/PositionsPanel.h"
#include "race/RaceClock.h"
#include "race/RaceManager.h"
#include "race/RaceProxy.h"
#include "race/TimeTrialRace.h"
#include "race/Vehicle.h"
#include "support/GameWorld.h"

namespace ragdash {
namespace {

using platform::Vector2;

// A quick race of `mode` on the real Harbour track, run till its clock starts.
void StartHarbourRace(test::GameWorld& world, RaceMode mode = RaceMode::Circuit) {
  world.StartRace("Harbour", "Race_Harbour", mode);
  ASSERT_TRUE(world.harness.StepUntil([&] { return RaceManager::instance->CountTime(); }, 60 * 5));
}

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
  ASSERT_NO_FATAL_FAILURE(StartHarbourRace(world));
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

// Every kind of race with laps times them under the clock, the lap reported by the race itself;
// a sprint has no laps to time.
TEST(RaceHudTest, EveryKindOfRaceWithLapsShowsItsLapTimes) {
  const struct {
    RaceMode mode;
    bool timed;
  } kinds[] = {{RaceMode::Circuit, true}, {RaceMode::LastManStanding, true}, {RaceMode::TimeTrial, true},
               {RaceMode::Sprint, false}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(ToString(kind.mode));
    test::GameWorld world;
    ASSERT_NO_FATAL_FAILURE(StartHarbourRace(world, kind.mode));
    world.harness.StepSeconds(1.5);
    world.Get<RaceProxy>("PlayerCar").LapComplete();
    world.harness.Step();
    const RaceClock& clock = world.Get<RaceClock>("Canvas/GameUI/Timer");
    if (!kind.timed) {
      EXPECT_LT(clock.LastLap(), 0);
      EXPECT_EQ(world.Label("Canvas/GameUI/LapTimes"), "");
      continue;
    }
    EXPECT_NEAR(clock.LastLap(), RaceManager::instance->RaceTime(), 0.05f);
    EXPECT_EQ(world.Label("Canvas/GameUI/LapTimes").substr(0, 5), "Last ");
    if (kind.mode == RaceMode::TimeTrial) {
      // The clock's lap is the trial's own lap, to the hundredth shown.
      const auto& laps = world.Get<TimeTrialRace>("RaceManager").Laps();
      ASSERT_EQ(laps.size(), 1u);
      char clockLap[16], trialLap[16];
      RaceClock::FormatTime(clock.LastLap(), clockLap);
      RaceClock::FormatTime(laps.front().time, trialLap);
      EXPECT_STREQ(clockLap, trialLap);
    }
  }
}

// The clock stops at the finish with the race's laps; the computer driving the player's car on
// over the line adds none.
TEST(RaceHudTest, LapsAfterTheFinishAreNotTimed) {
  test::GameWorld world;
  ASSERT_NO_FATAL_FAILURE(StartHarbourRace(world));
  RaceProxy& lap = world.Get<RaceProxy>("PlayerCar");
  for (int i = 0; i < 3; ++i) {
    world.harness.StepSeconds(1);
    lap.LapComplete();
  }
  world.harness.Step();
  ASSERT_TRUE(Globals::instance->CurrentRace()->Finished());
  const std::string shown = world.Label("Canvas/GameUI/LapTimes");
  EXPECT_EQ(shown.substr(0, 5), "Last ");
  world.harness.StepSeconds(1);
  lap.LapComplete();
  world.harness.Step();
  EXPECT_EQ(world.Label("Canvas/GameUI/LapTimes"), shown);
}

// A time trial against a ghost: the map shows the ghost with a marker of its own (a hollow ring
// in its own colour, between the opponents' dots and the player's) where the ghost car is, frame
// after frame; a race without a ghost has no such marker.
TEST(RaceHudTest, TheMapShowsTheTimeTrialsGhostWithAMarkerOfItsOwnWhereTheGhostIs) {
  test::GameWorld world;
  world.StartRace("Harbour", "Race_Harbour");
  world.harness.StepSeconds(1);
  const Minimap* race = &world.Get<Minimap>("Canvas/GameUI/Minimap");
  EXPECT_EQ(race->GhostMarker(), nullptr) << "no ghost in a circuit race";
  // The best lap along the track's own path, a waypoint every quarter second.
  const auto& path = Globals::instance->waypointsContainer->GetBehaviour<platform::WaypointContainer>()->Points();
  ASSERT_GT(path.size(), 10u);
  GhostLap lap;
  lap.track = "Race_Harbour";
  lap.lapTime = 30;
  lap.sectors = {10, 20, 30};
  for (int i = 0; i <= 30 * GhostLap::kSamplesPerSecond; ++i)
    lap.poses.push_back({path[(i / 5) % path.size()], platform::Quaternion()});
  const auto file = world.dataDir.Path() / GhostLap::FileFor(lap.track);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << lap.Encode();
  DataManager::Of(world.Engine())
      .SaveCurrentRaceInfo(RaceInfo("Time Trial", 3, 0, "Race_Harbour", std::nullopt, RaceMode::TimeTrial, Reward(0, 0), false));
  world.Load("Race_Harbour");

  const Minimap& map = world.Get<Minimap>("Canvas/GameUI/Minimap");
  auto* trial = dynamic_cast<TimeTrialRace*>(Globals::instance->CurrentRace());
  ASSERT_NE(trial, nullptr);
  ASSERT_TRUE(trial->GhostAtStart());
  world.harness.StepSeconds(4);  // the countdown, then the ghost away from the line
  ASSERT_NE(trial->Ghost(), nullptr);
  platform::SceneObject* marker = map.GhostMarker();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->Parent()->Name(), "Ghost");
  const Vector2 half = world.Get("Canvas/GameUI/Minimap").GetRectTransform()->Size() * 0.5f;
  bool moved = false;
  const Vector2 first = marker->GetRectTransform()->AnchoredPosition();
  for (int frame = 0; frame < 90; ++frame) {
    world.harness.Step();
    SCOPED_TRACE(frame);
    ASSERT_TRUE(marker->ActiveInHierarchy());
    const Vector2 at = marker->GetRectTransform()->AnchoredPosition();
    const Vector2 expected = map.MapPoint(trial->Ghost()->GetTransform().Position());
    EXPECT_NEAR(at.x, expected.x, 0.5f);
    EXPECT_NEAR(at.y, expected.y, 0.5f);
    EXPECT_LE(std::fabs(at.x), half.x);
    EXPECT_LE(std::fabs(at.y), half.y);
    moved = moved || std::hypot(at.x - first.x, at.y - first.y) > 5;
  }
  EXPECT_TRUE(moved) << "the marker follows the ghost round the map";

  // Its own look: a ring of the ghost's colour round a clear middle, unlike the player's dot.
  const Vehicle* player = Globals::instance->playerTransform->GetBehaviour<Vehicle>();
  platform::SceneObject* you = map.DotOf(*player);
  ASSERT_NE(you, nullptr);
  EXPECT_EQ(marker->GetBehaviour<platform::Image>()->Color().a, 0) << "hollow";
  ASSERT_EQ(marker->ChildCount(), 4u);
  for (std::size_t i = 0; i < marker->ChildCount(); ++i) {
    const platform::Color c = marker->Child(i)->GetBehaviour<platform::Image>()->Color();
    EXPECT_EQ(c.r, map.ghostColor.r);
    EXPECT_EQ(c.a, map.ghostColor.a);
    EXPECT_NE(c.r, you->GetBehaviour<platform::Image>()->Color().r);
  }
  EXPECT_NE(map.ghostColor.r, map.carColor.r);
  const Vector2 ghostAt = marker->GetRectTransform()->AnchoredPosition(), youAt = you->GetRectTransform()->AnchoredPosition();
  EXPECT_GT(std::hypot(ghostAt.x - youAt.x, ghostAt.y - youAt.y), 5) << "the ghost away, the player still on the grid";
}

}  // namespace
}  // namespace ragdash
