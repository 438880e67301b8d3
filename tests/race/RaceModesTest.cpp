#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/RaceInfo.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/physics/AiDriver.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/VehicleInputSource.h"
#include "platform/ui/TextLabel.h"
#include "race/CircuitRace.h"
#include "race/ICareerResultPanel.h"
#include "race/LapText.h"
#include "race/LastManStandingRace.h"
#include "race/RaceManager.h"
#include "race/SprintRace.h"
#include "support/EngineHarness.h"
#include "support/RaceCarScene.h"
#include "support/TestTrack.h"

namespace ragdash {
namespace {

using platform::SceneObject;
using platform::Vector3;

constexpr int kReward = 1200;

// Finds the player's place in the standings when shown, as the career result screen does.
class StandingsResultPanel : public platform::Behaviour, public ICareerResultPanel {
 public:
  int position = 0;
  void ShowPanel() {
    const std::string player = DataManager::Of(GetEngine()).PlayerName();
    StandingsView standings = PositionSystem::instance->Results();
    for (std::size_t k = 0; k < standings.size(); ++k)
      if (standings[k].first == player) position = static_cast<int>(k) + 1;
  }
  int Position() const override { return position; }
};

// Real Bullet physics: a race scene in code with its checkpoints as trigger boxes, the race
// manager with a circuit race whose callbacks show the result screen, and the cars.
class ModeRace {
 public:
  ModeRace() {
    platform::PhysicsWorld::Install(harness.Engine());
    harness.Engine().SetService<platform::VehicleInputSource>(
        std::make_shared<platform::VehicleInputSource>([] { return platform::VehicleInput{}; }));
  }

  void Build(const std::vector<Vector3>& checkpoints, const std::vector<Vector3>& aiPath, RaceMode mode, int opponents) {
    scene.emplace(harness, checkpoints, true, 30);
    scene->SetAiPath(aiPath);
    DataManager::Of(harness.Engine()).SetNextLevelLocked(true);
    DataManager::Of(harness.Engine()).SaveCurrentRaceInfo(
        RaceInfo("Modes", 3, opponents, "Test", std::nullopt, mode, Reward(kReward, 0), true));
    SceneObject* raceObject = harness.CreateObject("RaceManager");
    manager = raceObject->AddBehaviour<RaceManager>();
    SceneObject* lapObject = harness.CreateObject("Lap");
    lapLabel = lapObject->AddBehaviour<platform::TextLabel>();
    manager->lapText = lapObject->AddBehaviour<LapText>();
    carsLeftLabel = harness.CreateObject("CarsLeft")->AddBehaviour<platform::TextLabel>();
    manager->lapText->carsLeftText = carsLeftLabel;
    panel = harness.CreateObject("CareerResultPanel")->AddBehaviour<StandingsResultPanel>();
    manager->raceFinishedPanel = panel;
    // Only a circuit race is authored: the other kinds take its result screen.
    auto* circuit = raceObject->AddBehaviour<CircuitRace>();
    circuit->state.careerRaceFinished.AddListener([this] {
      panel->ShowPanel();
      ++finished;
    });
  }

  // An opponent brought on by the race, at its own pace.
  Vehicle* Opponent(const std::string& name, Vector3 at, float maxSpeed, float heading = 0) {
    Vehicle* car = scene->AddCar(name, true, at, heading, false);
    car->Object().GetBehaviour<platform::AiDriver>()->SetMaxSpeed(maxSpeed);
    car->Object().GetBehaviour<platform::VehicleController>()->SetEngineTorque(1100);
    manager->opponents.emplace_back(&car->Object());
    return car;
  }
  // The player's car, handed to the computer at its own pace.
  Vehicle* Player(Vector3 at, float maxSpeed, float heading = 0) {
    Vehicle* car = scene->AddCar("Player", false, at, heading);
    harness.Step();
    car->EnableAI();
    car->Object().GetBehaviour<platform::AiDriver>()->SetMaxSpeed(maxSpeed);
    return car;
  }
  std::vector<std::string> Standings() {
    std::vector<std::string> names;
    for (const Standing& s : scene->positions->Results()) names.push_back(s.first);
    return names;
  }
  void Ground(Vector3 centre, Vector3 size) {
    SceneObject* ground = harness.CreateObject("Ground");
    ground->GetTransform().SetPosition(centre + Vector3{0, -0.5f, 0});
    ground->AddBehaviour<platform::BoxCollider>()->SetSize({size.x, 1, size.z});
  }

  test::EngineHarness harness;
  std::optional<test::RaceCarScene> scene;
  RaceManager* manager = nullptr;
  platform::TextLabel* lapLabel = nullptr;
  platform::TextLabel* carsLeftLabel = nullptr;
  StandingsResultPanel* panel = nullptr;
  int finished = 0;
};

// A straight point-to-point run of 160 m: a fast opponent gets to the finish first, the player
// second, a slow one is still on the way. While they drive the standings follow the distance
// left, and the lap label shows the player's; the race ends as the player crosses the finish,
// in second place, paying half the prize.
TEST(RaceModesTest, ASprintEndsAtItsFinishLineWithPositionsByDistanceLeft) {
  ModeRace r;
  const float finish = 160;
  r.Ground({0, 0, 150}, {80, 1, 420});
  r.Build({{0, 0, 30}, {0, 0, 80}, {0, 0, 120}, {0, 0, finish}}, {{0, 0, -10}, {0, 0, 100}, {0, 0, 340}}, RaceMode::Sprint, 2);
  Vehicle* fast = r.Opponent("Fast", {-8, 0, 0}, 110);
  Vehicle* slow = r.Opponent("Slow", {8, 0, 0}, 35);
  Vehicle* player = r.Player({0, 0, 0}, 70);
  const std::vector<Vehicle*> cars = {fast, slow, player};

  int checks = 0;
  auto* sprint = r.manager->Object().GetBehaviour<SprintRace>();
  for (int frame = 0; frame < 60 * 40 && r.finished == 0; ++frame) {
    r.harness.Step();
    if (!sprint) sprint = r.manager->Object().GetBehaviour<SprintRace>();
    if (frame % 30 != 29 || r.finished) continue;
    // Cars more than 4 m apart (the reports are up to 0.1 s old) stand in the order of the
    // distance left; a car across the line stands ahead of every car still driving.
    const std::vector<std::string> order = r.Standings();
    auto place = [&](const Vehicle* car) { return std::find(order.begin(), order.end(), car->name) - order.begin(); };
    auto left = [&](const Vehicle* car) {
      return car->positionScore >= 4 ? -1.0f : finish - car->GetTransform().Position().z;
    };
    for (const Vehicle* a : cars)
      for (const Vehicle* b : cars)
        if (left(a) + 4 < left(b)) {
          EXPECT_LT(place(a), place(b)) << a->name << " " << left(a) << " m left, " << b->name << " " << left(b) << " m left";
          ++checks;
        }
    int shown = -1;
    ASSERT_EQ(std::sscanf(r.lapLabel->Text().c_str(), "%d m to go", &shown), 1) << r.lapLabel->Text();
    EXPECT_NEAR(shown, left(player), 4.0f) << r.lapLabel->Text();
  }
  ASSERT_NE(sprint, nullptr);
  ASSERT_EQ(r.finished, 1) << "the player did not finish";
  EXPECT_TRUE(sprint->state.raceComplete);
  EXPECT_GT(checks, 10);
  EXPECT_NEAR(player->GetTransform().Position().z, finish, 4.0f) << "the race ends at the finish line";
  EXPECT_EQ(r.lapLabel->Text(), "0 m to go");
  EXPECT_EQ(r.Standings(), (std::vector<std::string>{"Fast", "Player", "Slow"}));
  EXPECT_EQ(r.panel->position, 2);
  EXPECT_EQ(DataManager::Of(r.harness.Engine()).PendingPrize(), kReward / 2);
  EXPECT_EQ(DataManager::Of(r.harness.Engine()).UnlockedLevels(), 0) << "second place opens nothing";
}

// Four cars on an oval at four paces. Each time the leader completes a lap the car last in the
// standings is out: an opponent leaves the road, and the cars left are shown. The race ends with
// one car left, or as soon as the player is out; the finishing place is the order of going out
// reversed, and the prize follows it.
TEST(RaceModesTest, AnEliminationRaceKnocksOutTheLastCarAtEachLapsEndUntilOneIsLeftOrThePlayerIsOut) {
  struct Case {
    const char* what;
    float playerSpeed;
    std::vector<std::string> out;  // in order
    int position;
    bool phantom = false;  // one more opponent, whose name is taken: it never joins the standings
  };
  const Case cases[] = {
      {"the player fastest: wins when the others are all out", 90, {"Slow", "Middle", "Quick"}, 1},
      {"the player slowest: out at the first lap's end", 30, {"Player"}, 4},
      {"a car that never joined the standings does not keep the race going", 90, {"Slow", "Middle", "Quick"}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModeRace r;
    test::OvalTrack track;
    r.Ground({0, 0, 0}, {200, 1, 200});
    std::vector<Vector3> line = track.CentreLine(2);
    std::vector<Vector3> checkpoints;
    for (int i = 1; i <= 8; ++i) checkpoints.push_back(line[(line.size() * i / 8) % line.size()]);
    r.Build(checkpoints, track.CentreLine(), RaceMode::LastManStanding, c.phantom ? 4 : 3);
    const Vector3 start = track.Start();
    r.Opponent("Quick", start + Vector3{-2, 0, 12}, 70);
    r.Opponent("Middle", start + Vector3{2, 0, 4}, 50);
    r.Opponent("Slow", start + Vector3{-2, 0, -4}, 38);
    if (c.phantom) r.Opponent("Middle", {-80, 0, -80}, 0);
    r.Player(start + Vector3{2, 0, -12}, c.playerSpeed);
    LastManStandingRace* race = nullptr;
    std::size_t seenOut = 0;
    for (int frame = 0; frame < 60 * 120 && r.finished == 0; ++frame) {
      r.harness.Step();
      if (!race) race = r.manager->Object().GetBehaviour<LastManStandingRace>();
      if (!race || race->eliminated.size() == seenOut) continue;
      seenOut = race->eliminated.size();
      const std::string& out = race->eliminated.back();
      SCOPED_TRACE(out + " out");
      // Last of the cars still in, and the leader has just completed lap `seenOut`.
      int leaderScore = 0;
      for (Vehicle* car : r.harness.Engine().FindBehaviours<Vehicle>(true))
        if (!r.scene->positions->Retired(car->name)) leaderScore = std::max(leaderScore, car->positionScore);
      EXPECT_GE(leaderScore, static_cast<int>(8 * seenOut));
      EXPECT_LT(leaderScore, static_cast<int>(8 * seenOut + 2));
      const std::vector<std::string> order = r.Standings();
      ASSERT_EQ(order.size(), 4u);
      EXPECT_EQ(order[4 - seenOut], out) << "below the cars still in, above those out before";
      EXPECT_EQ(r.carsLeftLabel->Text(), std::to_string(4 - seenOut) + (seenOut == 3 ? " car left" : " cars left"));
      if (out != "Player") {
        // The car that raced under the name (a phantom of the same name never passed a checkpoint).
        SceneObject* car = nullptr;
        for (Vehicle* v : r.harness.Engine().FindBehaviours<Vehicle>(true))
          if (v->name == out && v->positionScore > 0) car = &v->Object();
        ASSERT_NE(car, nullptr);
        EXPECT_FALSE(car->ActiveSelf()) << "off the road";
      }
    }
    ASSERT_NE(race, nullptr);
    ASSERT_EQ(r.finished, 1) << "the race did not end";
    EXPECT_TRUE(race->state.raceComplete);
    EXPECT_EQ(race->eliminated, c.out);
    EXPECT_EQ(r.panel->position, c.position);
    EXPECT_EQ(r.Standings().back(), c.out.front()) << "the first out is last";
    EXPECT_EQ(DataManager::Of(r.harness.Engine()).PendingPrize(), kReward / c.position);
    EXPECT_EQ(DataManager::Of(r.harness.Engine()).UnlockedLevels(), c.position == 1 ? 1 : 0);
    EXPECT_FALSE(r.manager->CountTime());
  }
}

}  // namespace
}  // namespace ragdash
