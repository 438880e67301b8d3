#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataManager.h"
#include "frontend/CareerRaceFinishedPanel.h"
#include "input/controls/SelectControlsPanel.h"
#include "platform/core/math/RandomSource.h"
#include "platform/core/time/Engine.h"
#include "platform/core/scene/RectTransform.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/physics/VehicleController.h"
#include "race/CircuitRace.h"
#include "race/Globals.h"
#include "race/GroundCollision.h"
#include "race/PositionSystem.h"
#include "race/RaceManager.h"
#include "race/Vehicle.h"
#include "support/GameWorld.h"

namespace ragdash {
namespace {

Vehicle* PlayersCar(platform::Engine& engine) {
  for (Vehicle* car : engine.FindBehaviours<Vehicle>())
    if (car->name == DataManager::Of(engine).PlayerName()) return car;
  return nullptr;
}

// The whole road of a first career race on the real scene files, Bullet and SQLite: the menu's
// buttons start the first race, the race asks for the controls, the AI drives the player's car
// through the real checkpoint triggers, the result screen reveals and pays the prize, and the
// main-menu button returns to the menu, which shows the new balance and announces the newly
// opened race. The saved file holds the prize and the unlock.
TEST(CareerRoadTest, FromTheMenuThroughAWonCareerRaceToThePrizeAndBack) {
  test::GameWorld world;
  platform::Engine& engine = world.Engine();
  engine.Random().Seed(7);
  world.Load("Menu");
  world.harness.StepSeconds(1.0);
  world.Tap("Canvas/SelectGraphicsPanel/MediumButton");
  world.Tap("Canvas/MainMenu/CareerButton");
  world.Tap("Canvas/CareerPanel/Ladder/Race0");
  ASSERT_EQ(engine.ActiveSceneName(), "Race_Harbour") << "the first career race is the Harbour Sprint";
  const RaceInfo race = DataManager::Of(world.Engine()).CurrentRaceInfo();
  ASSERT_TRUE(race.careerRace);
  ASSERT_TRUE(DataManager::Of(world.Engine()).NextLevelLocked()) << "it is the ladder's frontier";

  // The first race ever: frozen until the controls are chosen.
  EXPECT_EQ(engine.Time().TimeScale(), 0);
  world.harness.StepSeconds(0.6);
  ASSERT_TRUE(world.Shown("SelectControlsPanel"));
  world.Tap("Canvas/SelectControlsPanel/ButtonsButton");
  EXPECT_EQ(engine.Time().TimeScale(), 1);
  EXPECT_EQ(DataManager::Of(world.Engine()).SelectedInputType(), InputType::Buttons);
  EXPECT_TRUE(world.Get("Canvas/GameUI/ButtonControls").ActiveSelf());
  EXPECT_FALSE(world.Get("Canvas/GameUI/AccelerometerControls").ActiveSelf());

  // The showroom's first car and driver, and as many opponents as the race asks for.
  EXPECT_TRUE(world.Get("PlayerCar/Roadster").ActiveSelf());
  EXPECT_FALSE(world.Get("PlayerCar/Muscle").ActiveSelf());
  Vehicle* player = PlayersCar(engine);
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(player->ragdoll);
  EXPECT_TRUE(player->ragdoll->Object().Find("Hips/Spine/Rookie")->ActiveSelf());
  EXPECT_FALSE(player->ragdoll->Object().Find("Hips/Spine/Champion")->ActiveSelf());
  int racing = 0;
  for (const auto& opponent : RaceManager::instance->opponents) racing += opponent->ActiveSelf() ? 1 : 0;
  EXPECT_EQ(racing, race.opponentsCount);

  player->EnableAI();
  // The handed-over car drives at 80 km/h on 1100 Nm: a field on a quarter of its torque lets it win.
  for (const auto& opponent : RaceManager::instance->opponents)
    if (auto* car = opponent->GetBehaviour<platform::VehicleController>()) car->SetEngineTorque(car->EngineTorque() / 4);
  platform::Ref<CircuitRace> circuit = RaceManager::instance->Object().GetBehaviour<CircuitRace>();
  const int checkpoints = static_cast<int>(PositionSystem::instance->positionWaypoints.size());
  ASSERT_TRUE(world.harness.StepUntil([&] { return circuit->state.raceComplete; }, 60 * 150)) << "the race did not finish";
  EXPECT_EQ(world.Label("Canvas/GameUI/Lap"), "Lap 2/2");
  EXPECT_EQ(player->positionScore, race.laps * checkpoints) << "every checkpoint of both laps, in order";
  EXPECT_EQ(PositionSystem::instance->Results()[0].first, "Player");
  EXPECT_FALSE(player->ragdoll->seatAttachment->IsBroken()) << "the driver stayed in the car";

  // The result screen: the win, its time, the prize paid; the next race opened.
  const float raceTime = RaceManager::instance->RaceTime();
  EXPECT_GT(raceTime, 20.0f);
  auto& result = world.Get<CareerRaceFinishedPanel>("Canvas/CareerRaceFinishedPanel");
  EXPECT_EQ(result.Position(), 1);
  EXPECT_TRUE(world.Shown("CareerRaceFinishedPanel"));
  EXPECT_FALSE(world.Shown("GameUI"));
  world.harness.StepSeconds(0.25 * (race.opponentsCount + 1) + 4.5);
  EXPECT_TRUE(world.Shown("DoubleRewardPanel"));
  EXPECT_EQ(world.Label("Canvas/CareerRaceFinishedPanel/PositionText"), "Position: 1");
  EXPECT_EQ(world.Label("Canvas/CareerRaceFinishedPanel/RewardText"), "Reward 300$");
  const int seconds = static_cast<int>(raceTime);
  EXPECT_EQ(world.Label("Canvas/CareerRaceFinishedPanel/TimeText"),
            "Time " + std::to_string(seconds / 60) + ":" + (seconds % 60 < 10 ? "0" : "") + std::to_string(seconds % 60));
  EXPECT_TRUE(world.Get("Canvas/CareerRaceFinishedPanel/ContinueButton").ActiveSelf());
  EXPECT_EQ(DataManager::Of(world.Engine()).Money(), race.reward.moneyReward);
  EXPECT_EQ(DataManager::Of(world.Engine()).UnlockedLevels(), 1);

  world.Tap("Canvas/DoubleRewardPanel/NoThanksButton");
  EXPECT_FALSE(world.Shown("DoubleRewardPanel"));
  world.Tap("Canvas/CareerRaceFinishedPanel/MainMenuButton");
  ASSERT_EQ(engine.ActiveSceneName(), "Menu");
  world.harness.StepSeconds(0.5);
  EXPECT_TRUE(world.Shown("EventUnlockedPanel")) << "the newly opened race is announced";
  EXPECT_EQ(world.Label("Canvas/MoneyLabel"), "Money: 300$");
  world.Tap("Canvas/EventUnlockedPanel/RaceButton");
  EXPECT_FALSE(world.Get("Canvas/CareerPanel/Ladder/Race1/Padlock").ActiveSelf()) << "the next race is open";
  EXPECT_TRUE(world.Get("Canvas/CareerPanel/Ladder/Race2/Padlock").ActiveSelf());

  // What the next run reads from the saved file.
  auto reopened = world.ReopenStore();
  EXPECT_EQ(reopened->GetInt("MONEY", -1), 300);
  EXPECT_EQ(reopened->GetInt("UNLOCKED_LEVELS", -1), 1);
  EXPECT_EQ(reopened->GetInt("NEW_EVENT_UNLOCKED", -1), 0) << "announced once";
}

// Full throttle on the on-screen pedal down the first straight, then full right lock into the
// barrier at some 45 km/h: later in the career the driver flies out over it, touches the ground,
// and the race-over panel follows; in a new player's first races, and on Easy, the seat holds.
TEST(CareerRoadTest, SteeringFlatOutIntoTheBarrierThrowsTheDriverOutAndEndsInTheRaceOverPanel) {
  const struct {
    const char* what;
    int difficulty;
    int openedRaces;
    bool thrown;
  } cases[] = {{"Normal, three races into the career", 1, 3, true},
               {"Hard, the first race", 2, 0, true},
               {"Normal, the first race", 1, 0, false},
               {"Easy, three races into the career", 0, 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::GameWorld world;
    DataManager data = DataManager::Of(world.Engine());
    data.SetGraphics(SelectedGraphics::Low);
    data.SetInputTypeSelected(true);
    data.SetSelectedInputType(InputType::Buttons);
    data.SetDifficulty(c.difficulty);
    data.SaveUnlockedLevelsData(c.openedRaces);
    world.Load("Menu");
    world.harness.StepSeconds(1.0);
    world.Tap("Canvas/MainMenu/CareerButton");
    world.Tap("Canvas/CareerPanel/Ladder/Race0", 0.1);
    ASSERT_EQ(world.Engine().ActiveSceneName(), "Race_Harbour");
    EXPECT_EQ(world.Engine().Time().TimeScale(), 1) << "the stored controls apply at once";

    Vehicle* player = PlayersCar(world.Engine());
    ASSERT_NE(player, nullptr);
    // The gas from "GO!" on: held earlier it would be a jump start.
    ASSERT_TRUE(world.harness.StepUntil([&] { return !player->carController->Held(); }, 60 * 5));
    platform::SceneObject& gas = world.Get("Canvas/GameUI/ButtonControls/Gas");
    const platform::RectTransform* rect = gas.GetRectTransform();
    world.pointer.Press(rect->ScreenMin() + rect->Size() * 0.5f);
    world.harness.StepSeconds(3.5);
    platform::SceneObject& right = world.Get("Canvas/GameUI/ButtonControls/Right");
    const platform::RectTransform* wheel = right.GetRectTransform();
    world.pointer.Press(wheel->ScreenMin() + wheel->Size() * 0.5f, 1);
    EXPECT_GT(player->carController->CurrentSpeed(), 40.0f);
    if (!c.thrown) {
      world.harness.StepSeconds(10);
      EXPECT_FALSE(player->ragdoll->seatAttachment->IsBroken()) << "thrown out at " << c.what;
      EXPECT_FALSE(world.Shown("RaceOverPanel"));
      continue;
    }
    ASSERT_TRUE(world.harness.StepUntil([&] { return world.Shown("RaceOverPanel"); }, 60 * 30))
        << "no race over; the car reached " << player->carController->CurrentSpeed() << " km/h";
    EXPECT_TRUE(player->ragdoll->seatAttachment->IsBroken());
    EXPECT_TRUE(world.Get<GroundCollision>("Track/GroundTrigger").gameOver);
    EXPECT_FALSE(world.Shown("GameUI"));
  }
}

}  // namespace
}  // namespace ragdash
