#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "input/hub/MtInput.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/Engine.h"
#include "platform/input/HeadlessInputDevice.h"
#include "platform/physics/Joint.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WaypointContainer.h"
#include "platform/ui/TextLabel.h"
#include "race/CircuitRace.h"
#include "race/RaceCountdown.h"
#include "race/RaceManager.h"
#include "race/TrackReset.h"
#include "race/Vehicle.h"
#include "support/GameWorld.h"

namespace ragdash {
namespace {

using platform::Vector3;

// A three-lap quick race on the real Harbour scene, the buttons chosen: its first frame run.
struct HarbourRace {
  HarbourRace() { world.StartRace("Harbour", "Race_Harbour"); }
  std::vector<Vehicle*> Cars() {
    std::vector<Vehicle*> cars;
    for (Vehicle* car : world.Engine().FindBehaviours<Vehicle>()) cars.push_back(car);
    return cars;
  }
  Vehicle& Player() { return world.Get<Vehicle>("PlayerCar"); }
  RaceCountdown& Countdown() { return world.Get<RaceCountdown>("RaceManager"); }
  std::string Shown() { return world.Label("Canvas/GameUI/Countdown"); }
  // Runs until the clock starts, the countdown's "GO!".
  void UntilGo() {
    ASSERT_TRUE(world.harness.StepUntil([&] { return RaceManager::instance->CountTime(); }, 60 * 5));
  }
  test::GameWorld world;
};

// 3, 2, 1, GO! a second apart, every car held on the grid though its driver asks for the gas,
// the race clock standing still until "GO!"; then the cars go and the clock runs.
TEST(RaceStartTest, TheCountdownHoldsEveryCarAndTheClockUntilGo) {
  HarbourRace race;
  MtInput::Singleton()->SetVerticalAxis(1);
  std::vector<Vector3> grid;
  for (Vehicle* car : race.Cars()) grid.push_back(car->GetTransform().Position());
  ASSERT_GE(grid.size(), 4u) << "the player and the opponents";
  std::vector<std::string> shown;
  for (double at : {0.5, 1.0, 1.0}) {
    race.world.harness.StepSeconds(at);
    shown.push_back(race.Shown());
    EXPECT_EQ(RaceManager::instance->RaceTime(), 0) << shown.back();
    for (Vehicle* car : race.Cars()) EXPECT_TRUE(car->carController->Held()) << car->name;
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
  const auto cars = race.Cars();
  for (std::size_t i = 0; i < cars.size(); ++i)
    EXPECT_LT(Vector3::Distance(cars[i]->GetTransform().Position(), grid[i]), 0.3f) << cars[i]->name << " crept";
  race.UntilGo();
  EXPECT_NE(race.Shown().find('!'), std::string::npos) << race.Shown();
  race.world.harness.StepSeconds(2);
  EXPECT_NEAR(RaceManager::instance->RaceTime(), 2, 0.05);
  EXPECT_EQ(race.Shown(), "");
  for (std::size_t i = 0; i < cars.size(); ++i) {
    EXPECT_FALSE(cars[i]->carController->Held()) << cars[i]->name;
    EXPECT_GT(Vector3::Distance(cars[i]->GetTransform().Position(), grid[i]), 2) << cars[i]->name << " stayed";
  }
}

// The launch is judged by when the gas went down: just before "GO!" a boost, early a stall,
// after it an ordinary start; the engine comes back to its own torque afterwards.
TEST(RaceStartTest, TheGasJustBeforeGoBoostsAndEarlierStalls) {
  struct Case {
    const char* what;
    double gasAt;  // seconds after the first frame; negative: no gas before "GO!"
    RaceCountdown::Launch launch;
  } cases[] = {{"gas 0.3 s before GO", 2.7, RaceCountdown::Launch::Boost},
               {"gas from the first second", 0.5, RaceCountdown::Launch::Stall},
               {"gas after GO", -1, RaceCountdown::Launch::None}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HarbourRace race;
    platform::VehicleController& car = *race.Player().carController;
    const float own = car.EngineTorque();
    if (c.gasAt >= 0) {
      race.world.harness.StepSeconds(c.gasAt);
      MtInput::Singleton()->SetVerticalAxis(1);
    }
    race.UntilGo();
    race.world.harness.Step();
    MtInput::Singleton()->SetVerticalAxis(1);
    EXPECT_EQ(race.Countdown().PlayerLaunch(), c.launch);
    const RaceCountdown& countdown = race.Countdown();
    const float share = c.launch == RaceCountdown::Launch::Boost   ? countdown.boostFactor
                        : c.launch == RaceCountdown::Launch::Stall ? 0.1f
                                                                   : 1.0f;
    EXPECT_GT(countdown.boostFactor, 1);
    EXPECT_NEAR(car.EngineTorque(), own * share, 1) << race.Shown();
    race.world.harness.StepSeconds(2);
    EXPECT_NEAR(car.EngineTorque(), own, 1);
  }
}

// Turned round on the road, the player is warned and offered a way back: R puts the car on the
// path where it stands, facing along it, still, the driver seated. Driving the right way offers
// nothing, and a driver thrown out is not put back by it.
TEST(RaceStartTest, TurnedRoundThePlayerIsWarnedAndResetsToTheTrack) {
  struct Case {
    const char* what;
    bool turnRound;
    bool throwOut;
    bool warned;
    bool offered;
  } cases[] = {{"the right way", false, false, false, false},
               {"turned round", true, false, true, true},
               {"turned round, driver thrown out", true, true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HarbourRace race;
    race.UntilGo();
    Vehicle& player = race.Player();
    platform::Transform& car = player.GetTransform();
    if (c.turnRound) car.SetRotation(platform::Quaternion::AngleAxis(180, Vector3::Up()) * car.Rotation());
    if (c.throwOut) {
      player.ragdoll->seatAttachment->SetBreakForce(1);
      player.ragdoll->hips->GetTransform().SetPosition(car.Position() + Vector3{0, 6, 0});
    }
    MtInput::Singleton()->SetVerticalAxis(1);
    // 2.5 s of the race's clock (a thrown driver is watched in slow motion).
    const float from = RaceManager::instance->RaceTime();
    ASSERT_TRUE(race.world.harness.StepUntil([&] { return RaceManager::instance->RaceTime() > from + 2.5f; }));
    MtInput::Singleton()->SetVerticalAxis(0);
    race.world.harness.Step();
    ASSERT_EQ(player.ragdoll->seatAttachment->IsBroken(), c.throwOut);
    const TrackReset& reset = race.world.Get<TrackReset>("RaceManager");
    EXPECT_EQ(reset.WrongWay(), c.warned);
    EXPECT_EQ(race.world.Label("Canvas/GameUI/WrongWay"), c.warned ? "WRONG WAY!" : "");
    EXPECT_EQ(race.world.Get("Canvas/GameUI/ResetButton").ActiveSelf(), c.offered);
    const Vector3 before = car.Position();
    platform::HeadlessInputDevice::Install(race.world.Engine()).PressKey(114);  // R
    race.world.harness.Step(2);
    if (!c.offered) {
      EXPECT_LT(Vector3::Distance(car.Position(), before), 2) << "moved without a reset";
      continue;
    }
    const auto& path = race.world.Get<platform::WaypointContainer>("AIPath").Points();
    float nearest = 1e9f, along = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
      const float d = Vector3::Distance(Vector3{path[i].x, 0, path[i].z}, Vector3{car.Position().x, 0, car.Position().z});
      if (d < nearest) {
        nearest = d;
        Vector3 ahead = path[(i + 1) % path.size()] - path[i];
        along = Vector3::Dot(Vector3{ahead.x, 0, ahead.z}.Normalized(), car.Forward());
      }
    }
    EXPECT_LT(nearest, 1.5f) << "on the path";
    EXPECT_GT(along, 0.9f) << "facing along it";
    EXPECT_LT(player.carController->Body()->Velocity().Length(), 1.5f);
    EXPECT_FALSE(player.ragdoll->seatAttachment->IsBroken());
    EXPECT_FALSE(race.world.Get("Canvas/GameUI/ResetButton").ActiveSelf());
    race.world.harness.StepSeconds(1);
    EXPECT_EQ(race.world.Label("Canvas/GameUI/WrongWay"), "");
  }
}

}  // namespace
}  // namespace ragdash
