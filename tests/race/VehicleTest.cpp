/*
 * Checks how a race car behaves in a scene built in code: its start-up, progress through
 * checkpoints, laps, position reports, speed label, slow-down zones and chosen body. Each test
 * adds its cars and objects first and then steps the harness, because the start-up hooks that
 * register a car, aim it and seat its driver run in that step. After that, progress is driven by
 * injected trigger contacts rather than by movement, so checkpoint results can be read at once
 * without another frame. Results are read back from the car's own fields and from the scene's
 * shared position list, race, camera and log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataManager.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/physics/AiDriver.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/TextLabel.h"
#include "race/CarTuning.h"
#include "race/PlayerCar.h"
#include "race/PlayerRagdoll.h"
#include "race/SlowDown.h"
#include "race/SpeedText.h"
#include "race/Vehicle.h"
#include "support/ContactInjection.h"
#include "support/EngineHarness.h"
#include "support/RaceCarScene.h"

namespace ragdash {
namespace {

using platform::SceneObject;
using platform::Vector3;

// Checkpoint positions straight ahead along z, 20 units apart. The first is at 20, not 0, so a car
// placed at the origin starts one full gap away: Line(3) gives z = 20, 40 and 60.
std::vector<Vector3> Line(int count) {
  std::vector<Vector3> points;
  for (int i = 0; i < count; ++i) points.push_back({0, 0, 20.0f * (i + 1)});
  return points;
}

// The test framework builds a new fixture for each test, so scores, laps and registrations never
// carry over from one to the next.
class VehicleTest : public ::testing::Test {
 protected:
  // Must stay declared before the scene: members are built in declaration order and destroyed in
  // reverse, and the scene is constructed from this harness.
  test::EngineHarness harness;
  test::RaceCarScene scene{harness, Line(10)};

  // Dereferences without a check, so the car's object must carry a BoxCollider.
  platform::Collider& BodyOf(Vehicle* car) { return *car->Object().GetBehaviour<platform::BoxCollider>(); }
  // Reports the car's body to the checkpoint's trigger without moving the car; its position, and
  // so its distance to the next checkpoint, stays as it was.
  void Pass(Vehicle* car, int checkpoint) { test::InjectTriggerContact(scene.checkpoints[checkpoint]->Object(), BodyOf(car)); }
  // Drives through every checkpoint from the one aimed at to the last.
  void FinishLap(Vehicle* car) {
    // The counter copies the index once and then runs on its own. The last pass wraps the car's
    // index to 0, so a loop testing that index directly would never end. The bound 10 must match
    // Line(10) above.
    for (int i = car->currentWaypointIndex; i < 10; ++i) Pass(car, i);
  }
};

TEST_F(VehicleTest, StartUpRegistersTheCarAimsAtTheFirstCheckpointAndSeatsItsDriver) {
  Vehicle* player = scene.AddCar("Player", false, {0, 0, 0});
  // Start-up happens in this frame; before it the car has neither a checkpoint nor a driver.
  harness.Step();
  ASSERT_EQ(scene.positions->Participants().size(), 1u);
  EXPECT_EQ(scene.positions->Participants()[0].first, "Player");
  EXPECT_EQ(player->currentWaypoint.Get(), &scene.checkpoints[0]->Object());
  EXPECT_EQ(player->currentWaypointIndex, 0);
  EXPECT_EQ(player->carController.Get(), player->Object().GetBehaviour<platform::VehicleController>());
  ASSERT_TRUE(player->ragdoll);
  EXPECT_EQ(player->ragdoll->Object().Parent(), &player->Object());  // travels with its car
  EXPECT_EQ(player->ragdoll->parentVehicle.Get(), player);
  EXPECT_EQ(scene.followCamera->FollowTarget(), player->ragdoll->hips.Get());
  EXPECT_EQ(scene.followCamera->LookAtTarget(), player->ragdoll->hips.Get());
  Vector3 seat = player->ragdollSpawnPoint->GetTransform().Position();
  EXPECT_NEAR(Vector3::Distance(player->ragdoll->Object().GetTransform().Position(), seat), 0.0f, 1e-4f);
}

TEST_F(VehicleTest, AnOpponentStartsWhenActivatedAndDoesNotTakeTheCamera) {
  Vehicle* player = scene.AddCar("Player", false, {0, 0, 0});
  // The final false leaves the rival inactive, so three frames pass without it registering or
  // getting a driver.
  Vehicle* rival = scene.AddCar("Rival", true, {5, 0, 0}, 0, false);
  harness.Step(3);
  EXPECT_EQ(scene.positions->Participants().size(), 1u);
  EXPECT_FALSE(rival->ragdoll);
  rival->Object().SetActive(true);
  harness.Step();
  EXPECT_EQ(scene.positions->Participants().size(), 2u);
  ASSERT_TRUE(rival->ragdoll);
  // The rival has its own driver by now, yet the camera still follows the player's.
  EXPECT_EQ(scene.followCamera->FollowTarget(), player->ragdoll->hips.Get());
}

// Each case builds its own scene: the scene's managers register only when none is live.
TEST(VehicleCasesTest, PassingTheLastCheckpointCountsALapOnlyForThePlayersName) {
  // The name decides, not isAI: a "Player" driven by the computer still counts a lap, while
  // "player" in lower case does not.
  struct Case {
    const char* name;
    bool isAI;
    int laps;
  } cases[] = {{"Player", false, 1}, {"Rival", true, 0}, {"Player", true, 1}, {"player", false, 0}};
  for (const auto& c : cases) {
    test::EngineHarness h;
    test::RaceCarScene s(h, Line(10));
    Vehicle* car = s.AddCar(c.name, c.isAI, {0, 0, 0});
    h.Step();
    // Index and target are set together to put the car one contact short of a lap, saving nine
    // passes. That contact wraps the index from 9 to 0 and adds one to the score.
    car->currentWaypointIndex = 9;
    car->currentWaypoint = &s.checkpoints[9]->Object();
    int score = car->positionScore;
    test::InjectTriggerContact(s.checkpoints[9]->Object(), *car->Object().GetBehaviour<platform::BoxCollider>());
    EXPECT_EQ(car->currentWaypointIndex, 0) << c.name;
    EXPECT_EQ(car->currentWaypoint.Get(), &s.checkpoints[0]->Object()) << c.name;
    EXPECT_EQ(car->positionScore, score + 1) << c.name;
    EXPECT_EQ(s.race->laps, c.laps) << c.name << (c.isAI ? " (AI)" : "");
  }
}

TEST_F(VehicleTest, OnlyTheCheckpointAimedAtMovesTheCarOn) {
  Vehicle* car = scene.AddCar("Player", false, {0, 0, 0});
  harness.Step();
  for (int i = 0; i < 3; ++i) Pass(car, i);
  ASSERT_EQ(car->currentWaypointIndex, 3);
  Pass(car, 4);  // skipped ahead
  Pass(car, 2);  // behind
  EXPECT_EQ(car->currentWaypointIndex, 3);
  EXPECT_EQ(car->positionScore, 3);
  EXPECT_EQ(car->currentWaypoint.Get(), &scene.checkpoints[3]->Object());
}

TEST_F(VehicleTest, AColliderNotTaggedVehicleChangesNothing) {
  Vehicle* car = scene.AddCar("Player", false, {0, 0, 0});
  harness.Step();
  // The part belongs to the car and touches the very checkpoint aimed at, so its tag is what makes
  // the contact count for nothing.
  SceneObject* part = harness.CreateObject("Wing", &car->Object());
  part->SetTag("AIVehicle");
  test::InjectTriggerContact(scene.checkpoints[0]->Object(), *part->AddBehaviour<platform::BoxCollider>());
  EXPECT_EQ(car->currentWaypointIndex, 0);
  EXPECT_EQ(car->positionScore, 0);
}

TEST_F(VehicleTest, TwoLapsScoreTwentyAndCountTwoLaps) {
  Vehicle* car = scene.AddCar("Player", false, {0, 0, 0});
  harness.Step();
  FinishLap(car);
  FinishLap(car);
  // The score keeps growing across laps while the index wraps: 2 laps of 10 checkpoints give 20.
  EXPECT_EQ(car->positionScore, 20);
  EXPECT_EQ(scene.race->laps, 2);
  EXPECT_EQ(car->currentWaypointIndex, 0);
}

TEST_F(VehicleTest, ProgressIsReportedEveryTenthOfAScaledSecond) {
  Vehicle* car = scene.AddCar("Player", false, {0, 0, 0});
  harness.Step();
  // Reads the list afresh at each call. Element 0 is the distance to the checkpoint aimed at,
  // element 1 the position score.
  auto reported = [&] { return scene.positions->Participants()[0].second; };
  EXPECT_FLOAT_EQ(reported()[0], 0.0f);  // nothing yet
  // Slightly more than a tenth of a second, so that one report is certain to have fallen due.
  harness.StepSeconds(0.11);
  EXPECT_NEAR(reported()[0], Vector3::Distance(car->GetTransform().Position(), {0, 0, 20}), 1e-3f);
  Pass(car, 0);
  // At scale 0 a whole second of frames adds no scaled time, so the report stays at its old values
  // although the car's own score has already changed.
  harness.SetTimeScale(0);
  harness.StepSeconds(1);
  EXPECT_FLOAT_EQ(reported()[1], 0.0f);  // paused: the pass is not reported yet
  harness.SetTimeScale(1);
  harness.StepSeconds(0.11);
  EXPECT_FLOAT_EQ(reported()[1], 1.0f);
  // The aim has moved on to the second checkpoint at z = 40, so the reported distance grows
  // although the car was not driven anywhere.
  EXPECT_NEAR(reported()[0], Vector3::Distance(car->GetTransform().Position(), {0, 0, 40}), 1e-3f);
}

TEST_F(VehicleTest, ASecondCarOfTheSameNameNeverAimsNorReports) {
  scene.AddCar("Player", false, {0, 0, 0});
  Vehicle* twin = scene.AddCar("Rival", true, {5, 0, 0});
  Vehicle* copy = scene.AddCar("Rival", true, {10, 0, 0});
  // Long enough for several reports, so a copy that was merely late would show up here.
  harness.StepSeconds(0.5);
  EXPECT_TRUE(twin->currentWaypoint);
  EXPECT_FALSE(copy->currentWaypoint);
  // The player and one Rival; the second Rival adds no entry.
  EXPECT_EQ(scene.positions->Participants().size(), 2u);
  EXPECT_TRUE(harness.Log().Contains("already registered"));
}

TEST_F(VehicleTest, PreviousWaypointAndFixIndex) {
  Vehicle* car = scene.AddCar("Player", false, {0, 0, 0});
  harness.Step();
  struct Case {
    int index;
    int previous;
    int fixed;
  } cases[] = {{0, 9, 9}, {1, 9, 2}, {3, 2, 4}, {5, 4, 6}};
  for (const auto& c : cases) {
    // Changes the index alone. The target stays the one from start-up in each case, which lets the
    // checks below show that FixIndex moves the index and leaves target and score untouched: from
    // 3 it goes to 4, from 0 to 9.
    car->currentWaypointIndex = c.index;
    EXPECT_EQ(&car->PreviousWaypoint(), &scene.checkpoints[c.previous]->GetTransform()) << c.index;
    SceneObject* target = car->currentWaypoint.Get();
    int score = car->positionScore;
    car->FixIndex();
    EXPECT_EQ(car->currentWaypointIndex, c.fixed) << c.index;
    EXPECT_EQ(car->currentWaypoint.Get(), target);
    EXPECT_EQ(car->positionScore, score);
  }
}

TEST_F(VehicleTest, EnableAIHandsThePlayersCarToTheComputerWithTheFixedTuning) {
  Vehicle* car = scene.AddCar("Player", false, {0, 0, 0});
  harness.Step();
  car->EnableAI();
  auto* ai = car->Object().GetBehaviour<platform::AiDriver>();
  // Stops the test here if no driver was added, since the lines below dereference it.
  ASSERT_NE(ai, nullptr);
  EXPECT_FLOAT_EQ(ai->MaxSpeed(), 80.0f);
  EXPECT_EQ(ai->Waypoints(), scene.globals->waypointsContainer->GetBehaviour<platform::WaypointContainer>());
  EXPECT_EQ(ai->Controller(), car->carController.Get());
  EXPECT_FLOAT_EQ(car->carController->EngineTorque(), 1100.0f);
  EXPECT_TRUE(car->carController->SteeringAssist());
  EXPECT_FLOAT_EQ(car->carController->SteeringAssistAngularStrength(), 0.8f);
  EXPECT_FLOAT_EQ(car->carController->SteeringAssistLinearStrength(), 0.8f);
  EXPECT_TRUE(car->isAI);
  FinishLap(car);
  EXPECT_EQ(scene.race->laps, 1);  // still the player's name
}

TEST_F(VehicleTest, TheSpeedLabelTruncatesTowardZero) {
  Vehicle* car = scene.AddCar("Player", false, {0, 0, 0});
  SceneObject* label = harness.CreateObject("Speed");
  auto* text = label->AddBehaviour<platform::TextLabel>();
  auto* speed = label->AddBehaviour<SpeedText>();
  speed->carController = car->Object().GetBehaviour<platform::VehicleController>();
  // The sign is dropped as well as the fraction: -67.2 shows 67, and -0.4 shows 0 without a minus.
  struct Case {
    float kmh;
    const char* shown;
  } cases[] = {{87.9f, "87 KM/H"}, {-3.7f, "3 KM/H"}, {-67.2f, "67 KM/H"}, {0.4f, "0 KM/H"}, {-0.4f, "0 KM/H"}};
  for (const auto& c : cases) {
    // The body's velocity is in metres per second, hence the division: 87.9 km/h is about 24.4
    // m/s. It is set again before each step, as the label is refreshed during the frame.
    car->Object().GetBehaviour<platform::RigidBody>()->SetVelocity({0, 0, c.kmh / 3.6f});
    harness.Step();
    EXPECT_EQ(text->Text(), c.shown);
  }
}

TEST_F(VehicleTest, ASlowDownZoneSetsTheAiDriversLimitAndTorqueAndLeavingKeepsThem) {
  Vehicle* rival = scene.AddCar("Rival", true, {0, 0, 0});
  harness.Step();
  // Zones react to this tagged child, not to the car's main body, so the test needs both colliders
  // to tell the two apart.
  SceneObject* flank = harness.CreateObject("Flank", &rival->Object());
  flank->SetTag("AIVehicle");
  auto* flankCollider = flank->AddBehaviour<platform::BoxCollider>();
  SceneObject* zone = harness.CreateObject("Zone");
  auto* slow = zone->AddBehaviour<SlowDown>();
  slow->limitSpeed = true;
  slow->maxSpeed = 40;
  auto* ai = rival->Object().GetBehaviour<platform::AiDriver>();
  // Kept from before any contact, to prove that a zone with changeTorque off leaves the torque
  // alone.
  float torque = rival->carController->EngineTorque();

  test::InjectTriggerContact(*zone, BodyOf(rival));  // tagged "Vehicle": not for zones
  EXPECT_FALSE(ai->LimitSpeed());
  test::InjectTriggerContact(*zone, *flankCollider);
  EXPECT_TRUE(ai->LimitSpeed());
  EXPECT_FLOAT_EQ(ai->MaxSpeed(), 40.0f);
  EXPECT_FLOAT_EQ(rival->carController->EngineTorque(), torque);
  harness.Step(30);  // out of the zone again
  EXPECT_TRUE(ai->LimitSpeed());
  EXPECT_FLOAT_EQ(ai->MaxSpeed(), 40.0f);

  // The settings are swapped on the same zone. Entering it again with limitSpeed off clears the
  // driver's earlier limit, so a later zone overrides what an earlier one left behind.
  slow->changeTorque = true;
  slow->torque = 5000;
  slow->limitSpeed = false;
  test::InjectTriggerContact(*zone, *flankCollider);
  EXPECT_FALSE(ai->LimitSpeed());
  EXPECT_FLOAT_EQ(rival->carController->EngineTorque(), 5000.0f);
}

TEST(VehicleCasesTest, TheChosenCarBodyAndDriverLookAreShown) {
  // With three bodies the valid choices are 0 to 2; 3 is the first index past the end, and -1
  // covers the other side.
  struct Case {
    int chosen;
    std::vector<bool> shown;
    bool outOfRange;
  } cases[] = {{1, {false, true, false}, false},
               {0, {true, false, false}, false},
               // A store that names no body races the showroom's first car, with an error line.
               {3, {true, false, false}, true},
               {9, {true, false, false}, true},
               {-1, {true, false, false}, true}};
  for (const auto& c : cases) {
    test::EngineHarness h;
    test::RaceCarScene s(h, Line(3));
    // Both choices are stored before the first step, because the car and the driver pick their
    // looks at start-up.
    DataManager::Of(h.Engine()).SetCurrentCarIndex(c.chosen);
    DataManager::Of(h.Engine()).SetCurrentRagdollIndex(c.chosen);
    Vehicle* car = s.AddCar("Player", false, {0, 0, 0});
    auto* design = car->Object().AddBehaviour<PlayerCar>();
    SceneObject* looks = h.CreateObject("Looks");
    auto* ragdollLooks = looks->AddBehaviour<PlayerRagdoll>();
    std::vector<SceneObject*> bodies, faces;
    // Bodies and looks are added in index order, so the stored number is also the position in each
    // list.
    for (int i = 0; i < 3; ++i) {
      bodies.push_back(h.CreateObject("Body" + std::to_string(i), &car->Object()));
      design->carDesign.emplace_back(bodies.back());
      faces.push_back(h.CreateObject("Look" + std::to_string(i), looks));
      ragdollLooks->ragdollDesigns.emplace_back(faces.back());
    }
    h.Step();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(bodies[i]->ActiveSelf(), c.shown[i]) << "car " << c.chosen << " body " << i;
      EXPECT_EQ(faces[i]->ActiveSelf(), c.shown[i]) << "driver " << c.chosen << " look " << i;
    }
    EXPECT_EQ(design->carController.Get(), car->carController.Get());
    // Compared with outOfRange rather than just expected, so a valid choice must also leave the
    // error line out of the log.
    EXPECT_EQ(h.Log().Contains("The stored car " + std::to_string(c.chosen) + " is not one of"), c.outOfRange) << c.chosen;
    EXPECT_EQ(h.Log().Contains("The stored driver " + std::to_string(c.chosen) + " is not one of"), c.outOfRange) << c.chosen;
  }
}

TEST(VehicleCasesTest, TheChosenCarBodysTuningDrivesTheCar) {
  // Both valid bodies, then an index past the two.
  for (int chosen : {0, 1, 7}) {
    test::EngineHarness h;
    test::RaceCarScene s(h, Line(3));
    DataManager::Of(h.Engine()).SetCurrentCarIndex(chosen);
    Vehicle* car = s.AddCar("Player", false, {0, 0, 0});
    auto* design = car->Object().AddBehaviour<PlayerCar>();
    // Each value differs between the bodies, so mixed-up tuning cannot pass: body 0 has torque
    // 1200, speed 150, grip 2 and mass 900; body 1 has 1900, 170, 3 and 1100.
    const float torques[] = {1200, 1900};
    for (int i = 0; i < 2; ++i) {
      SceneObject* body = h.CreateObject("Body" + std::to_string(i), &car->Object());
      auto* tuning = body->AddBehaviour<CarTuning>();
      tuning->engineTorque = torques[i];
      tuning->maxSpeed = 150.0f + 20 * i;
      tuning->tyreGrip = 2.0f + i;
      tuning->mass = 900.0f + 200 * i;
      design->carDesign.emplace_back(body);
    }
    h.Step();
    // Choice 7 falls back to body 0, so its figures are expected: torque 1200 and mass 900, not
    // the car's untuned values.
    const int raced = chosen < 2 ? chosen : 0;
    EXPECT_FLOAT_EQ(car->carController->EngineTorque(), torques[raced]) << chosen;
    EXPECT_FLOAT_EQ(car->carController->MaxSpeed(), 150.0f + 20 * raced) << chosen;
    EXPECT_FLOAT_EQ(car->carController->TyreGrip(), 2.0f + raced) << chosen;
    EXPECT_FLOAT_EQ(car->Object().GetBehaviour<platform::RigidBody>()->Mass(), 900.0f + 200 * raced) << chosen;
  }
}

}  // namespace
}  // namespace ragdash
