#include "race/DrivingAssists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "data/DataManager.h"
#include "input/hub/MtInput.h"
#include "input/hub/VehicleInputReading.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/input/HeadlessInputDevice.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/VehicleInputSource.h"
#include "platform/physics/WaypointContainer.h"
#include "support/EngineHarness.h"
#include "support/TestTrack.h"

namespace ragdash {
namespace {

using platform::Vector3;

// The player's car on the oval (real Bullet), reading the input hub through the driving aids as
// the game's car does, the oval's centre line as the racing line. The saved settings are written
// before the first frame, when the aids read them.
struct AssistedCar {
  explicit AssistedCar(InputType scheme, Vector3 at = {}, float heading = 0) : harness(0.02), heading(heading) {
    platform::PhysicsWorld::Install(harness.Engine());
    harness.Engine().SetService<platform::VehicleInputSource>(std::make_shared<platform::VehicleInputSource>([] {
      const VehicleInputReading r = DrivingAssists::Assisted(ReadVehicleInput());
      return platform::VehicleInput{r.throttle, r.brake, r.steering};
    }));
    track.BuildGround(harness.Scene());
    hub = harness.CreateObject("Input")->AddBehaviour<MtInput>();
    hub->SetSelectedInputType(scheme);
    path = track.BuildWaypoints(harness.Scene())->GetBehaviour<platform::WaypointContainer>();
    start = at == Vector3{} ? track.Start() : at;
  }
  DataManager Data() { return DataManager::Of(harness.Engine()); }
  // Builds the car with its aids and lets it settle on its wheels.
  void Build() {
    platform::SceneObject* object = test::BuildTestCar(harness.Scene(), start, heading);
    car = object->GetBehaviour<platform::VehicleController>();
    assists = object->AddBehaviour<DrivingAssists>();
    assists->path = path;
    harness.StepSeconds(0.5);
  }

  test::EngineHarness harness;
  platform::HeadlessInputDevice& device = platform::HeadlessInputDevice::Install(harness.Engine());
  test::OvalTrack track;
  Vector3 start;
  float heading;
  MtInput* hub = nullptr;
  platform::WaypointContainer* path = nullptr;
  platform::VehicleController* car = nullptr;
  DrivingAssists* assists = nullptr;
};

// Auto-accelerate holds the throttle only where its setting (or, never set, the scheme's default)
// says so, gives way to the brake pedal, and leaves the start line to the player's own pedals.
TEST(DrivingAssistsTest, AutoAccelerateHoldsTheThrottleOnlyUnderItsSettingAndGivesWayToTheBrake) {
  enum class Pedal { None, Gas, Brake };
  struct Case {
    const char* what;
    std::optional<int> stored;  // AUTO_ACCELERATE
    InputType scheme;
    Pedal pedal;
    bool held = false;      // on the start line
    bool switchedOff = false;  // as the autopilot leaves it
    float throttle, brake;
  } cases[] = {
      {"tilt, never set: on", std::nullopt, InputType::Accelerometer, Pedal::None, false, false, 1, 0},
      {"buttons, never set: off", std::nullopt, InputType::Buttons, Pedal::None, false, false, 0, 0},
      {"buttons, set on", 1, InputType::Buttons, Pedal::None, false, false, 1, 0},
      {"tilt, set off", 0, InputType::Accelerometer, Pedal::None, false, false, 0, 0},
      {"tilt, a stored 5 is the default", 5, InputType::Accelerometer, Pedal::None, false, false, 1, 0},
      {"on, the brake pedal brakes", 1, InputType::Accelerometer, Pedal::Brake, false, false, -1, 1},
      {"on, the gas pedal as ever", 1, InputType::Accelerometer, Pedal::Gas, false, false, 1, 0},
      {"on, but held on the start line", 1, InputType::Accelerometer, Pedal::None, true, false, 0, 0},
      {"on, switched off", 1, InputType::Accelerometer, Pedal::None, false, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AssistedCar s(c.scheme);
    if (c.stored) s.Data().Store().SetInt(DataManager::autoAccelerateKey, *c.stored);
    s.Build();
    s.car->SetHeld(c.held);
    s.assists->SetEnabled(!c.switchedOff);
    s.hub->SetVerticalAxis(c.pedal == Pedal::Gas ? 1.0f : c.pedal == Pedal::Brake ? -1.0f : 0.0f);
    s.harness.Step(3);
    // Held, the controller brakes whatever the pedals; it still reads them (the start sees them).
    EXPECT_FLOAT_EQ(s.car->Throttle(), c.throttle);
    EXPECT_FLOAT_EQ(s.car->Brake(), c.brake);
  }
}

// Hands off the wheel 4 m right of the line on the straight, the gas held: with the assist the car
// comes back to the line and follows it round the bend; without, it runs straight off the road.
TEST(DrivingAssistsTest, TheSteeringAssistBringsTheCarToTheRacingLineAndKeepsItThere) {
  struct Case {
    int assist;
    bool onTheRoad;
  } cases[] = {{DataManager::kSteeringAssistOff, false},
               {DataManager::kSteeringAssistLight, true},
               {DataManager::kSteeringAssistStrong, true}};
  float nearestAfterThreeSeconds[3] = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assist);
    test::OvalTrack oval;
    AssistedCar s(InputType::Buttons, oval.Start() + Vector3{4, 0, 0});
    s.Data().SetSteeringAssist(c.assist);
    s.Build();
    s.hub->SetVerticalAxis(1);
    s.harness.StepSeconds(3);
    nearestAfterThreeSeconds[c.assist] = oval.DistanceFromCentre(s.car->GetTransform().Position());
    float furthest = 0;
    for (int i = 0; i < 6 * 50; ++i) {
      s.harness.Step();
      furthest = std::max(furthest, oval.DistanceFromCentre(s.car->GetTransform().Position()));
    }
    EXPECT_EQ(furthest < oval.halfWidth, c.onTheRoad) << "furthest from the line: " << furthest << " m";
  }
  EXPECT_GT(nearestAfterThreeSeconds[0], 3.5f) << "unassisted, the car keeps its line";
  EXPECT_LT(nearestAfterThreeSeconds[1], 3) << "a light assist draws it in";
  EXPECT_LT(nearestAfterThreeSeconds[2], nearestAfterThreeSeconds[1]) << "a strong one more";
}

// The assist blends into the player's steering, the less the firmer it is, and never touches a
// firm input, slow driving or a car facing away from the line.
TEST(DrivingAssistsTest, TheSteeringAssistYieldsToAFirmInput) {
  test::OvalTrack oval;
  {
    AssistedCar s(InputType::Buttons, oval.Start() + Vector3{4, 0, 0});
    s.Data().SetSteeringAssist(DataManager::kSteeringAssistStrong);
    s.Build();
    s.hub->SetVerticalAxis(1);
    s.harness.StepSeconds(1);
    ASSERT_GT(s.car->CurrentSpeed(), 10);
    // 4 m right of the line: it wants the wheel to the left.
    const float hands = s.assists->Apply({1, 0, 0}).steering;
    EXPECT_LT(hands, -0.05f);
    const float gentle = s.assists->Apply({1, 0, 0.2f}).steering;
    EXPECT_LT(gentle, 0.2f);
    EXPECT_GT(gentle, hands) << "a gentle input gets less of the line's steering";
    for (float firm : {0.5f, 0.8f, 1.0f, -0.5f, -1.0f})
      EXPECT_FLOAT_EQ(s.assists->Apply({1, 0, firm}).steering, firm) << firm;
    // Through the controller too: the car steers what the player steers.
    s.hub->SetHorizontalAxis(0.8f);
    s.harness.Step(2);
    EXPECT_FLOAT_EQ(s.car->Steering(), 0.8f);
  }
  {
    // Turned round on the road: no line ahead to steer for.
    AssistedCar back(InputType::Buttons, oval.Start() + Vector3{2, 0, 0}, 180);
    back.Data().SetSteeringAssist(DataManager::kSteeringAssistStrong);
    back.Build();
    back.hub->SetVerticalAxis(1);
    back.harness.StepSeconds(1);
    ASSERT_GT(back.car->CurrentSpeed(), back.assists->minimumSpeed);
    EXPECT_FLOAT_EQ(back.assists->Apply({1, 0, 0}).steering, 0);
  }
  {
    // Standing still: nothing to steer.
    AssistedCar still(InputType::Buttons, oval.Start() + Vector3{4, 0, 0});
    still.Data().SetSteeringAssist(DataManager::kSteeringAssistStrong);
    still.Build();
    EXPECT_FLOAT_EQ(still.assists->Apply({0, 0, 0}).steering, 0);
  }
}

}  // namespace
}  // namespace ragdash
