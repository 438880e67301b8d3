#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/scene/SceneObject.h"
#include "platform/physics/AiDriver.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/VehicleInputSource.h"
#include "platform/physics/WaypointContainer.h"
#include "support/EngineHarness.h"
#include "support/TestTrack.h"

namespace ragdash::platform {
namespace {

class PhysicsVehicleTest : public ::testing::Test {
 protected:
  PhysicsVehicleTest() {
    PhysicsWorld::Install(harness.Engine());
    // The source reads the fixture's input member whenever it is called, so a test changes the
    // controls in mid-run just by assigning to it.
    harness.Engine().SetService<VehicleInputSource>(std::make_shared<VehicleInputSource>([this] { return input; }));
    track.BuildGround(harness.Scene());
  }
  // Steps the whole engine, so cars built earlier move on too and any input already set acts
  // during the settling. Tests therefore set their pedals after the last call.
  SceneObject* Car(Vector3 at = {0, 0, 0}) {
    SceneObject* car = test::BuildTestCar(harness.Scene(), at);
    harness.StepSeconds(0.5);  // settle on the wheels
    return car;
  }
  // Needs a car that already has a controller, since its torque and assist are set here as well.
  // The speed is in km/h, the unit the controller reports.
  AiDriver* Ai(SceneObject* car, float maxSpeed) {
    auto* ai = car->AddBehaviour<AiDriver>();
    ai->SetWaypoints(track.BuildWaypoints(harness.Scene())->GetBehaviour<WaypointContainer>());
    ai->SetMaxSpeed(maxSpeed);
    auto* controller = car->GetBehaviour<VehicleController>();
    controller->SetEngineTorque(1100);
    controller->SetSteeringAssist(true);
    controller->SetSteeringAssistLinearStrength(0.8f);
    controller->SetSteeringAssistAngularStrength(0.8f);
    return ai;
  }

  test::EngineHarness harness;
  test::OvalTrack track;
  VehicleInput input;
};

TEST_F(PhysicsVehicleTest, ThePedalsDriveForwardAndBackAndTheSpeedIsInKmh) {
  struct Case {
    float throttle, brake;
    bool forward;
  } cases[] = {{1, 0, true}, {-1, 1, false}};  // the hub's reading: brake is the negated throttle
  for (const auto& c : cases) {
    // A new engine for each case, so the reversing car starts at rest at the origin and not where
    // the forward run ended.
    test::EngineHarness h;
    PhysicsWorld::Install(h.Engine());
    VehicleInput pedals{c.throttle, c.brake, 0};
    h.Engine().SetService<VehicleInputSource>(std::make_shared<VehicleInputSource>([&] { return pedals; }));
    track.BuildGround(h.Scene());
    SceneObject* car = test::BuildTestCar(h.Scene(), {0, 0, 0});
    auto* controller = car->GetBehaviour<VehicleController>();
    h.StepSeconds(3);
    float z = car->GetTransform().Position().z;
    float speed = controller->CurrentSpeed();
    // The car points along z and is not steered, so its z velocity is its forward speed with the
    // sign kept: 10 m/s reads as 36, and reversing as a negative number.
    float expected = car->GetBehaviour<RigidBody>()->Velocity().z * 3.6f;
    EXPECT_NEAR(speed, expected, 0.01f);
    if (c.forward) {
      EXPECT_GT(z, 5.0f);
      EXPECT_GT(speed, 20.0f);
    } else {
      EXPECT_LT(z, -1.0f);
      EXPECT_LT(speed, -5.0f);
    }
    EXPECT_EQ(controller->WheelsOnGround(), 4);
  }
}

// The wheels' rays see only the layers they can stand on: with the ground's layer (0) left out,
// the car sinks onto its body.
TEST_F(PhysicsVehicleTest, WheelsStandOnlyOnTheirGroundLayers) {
  // An empty list sets no restriction, so all four wheels stand. A list of numbers that are no
  // layers, such as -1 and 40, is not treated as empty: it matches nothing and leaves no wheel on
  // the ground.
  struct Case {
    std::vector<int> layers;
    int wheelsOnGround;
  } cases[] = {{{}, 4}, {{0}, 4}, {{3, 0}, 4}, {{3}, 0}, {{10, 31}, 0}, {{-1, 40}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.layers));
    test::EngineHarness h;
    PhysicsWorld::Install(h.Engine());
    h.Engine().SetService<VehicleInputSource>(std::make_shared<VehicleInputSource>([] { return VehicleInput{}; }));
    track.BuildGround(h.Scene());
    SceneObject* car = test::BuildTestCar(h.Scene(), {0, 0, 0});
    auto* controller = car->GetBehaviour<VehicleController>();
    controller->SetGroundLayers(c.layers);
    h.StepSeconds(1);
    EXPECT_EQ(controller->WheelsOnGround(), c.wheelsOnGround);
  }
}

TEST_F(PhysicsVehicleTest, EngineTorqueSetsTheAcceleration) {
  SceneObject* strong = Car({-10, 0, 0});
  SceneObject* weak = Car({10, 0, 0});
  strong->GetBehaviour<VehicleController>()->SetEngineTorque(1100);
  weak->GetBehaviour<VehicleController>()->SetEngineTorque(110);
  EXPECT_FLOAT_EQ(weak->GetBehaviour<VehicleController>()->EngineTorque(), 110.0f);
  // Both cars read the same input, and it is set after both have settled, so they pull away
  // together.
  input.throttle = 1;
  harness.StepSeconds(3);
  float fast = strong->GetBehaviour<VehicleController>()->CurrentSpeed();
  float slow = weak->GetBehaviour<VehicleController>()->CurrentSpeed();
  EXPECT_GT(fast, 25.0f);
  EXPECT_GT(slow, 0.5f);       // it crawls
  // The weak car has a tenth of the torque but need only be below a fifth of the speed: against 30
  // km/h it must stay under 6.
  EXPECT_LT(slow, fast / 5);
}

TEST_F(PhysicsVehicleTest, SteeringRightTurnsRightAndTheTopSpeedHolds) {
  SceneObject* car = Car();
  auto* controller = car->GetBehaviour<VehicleController>();
  controller->SetMaxSpeed(30);
  input.throttle = 1;
  harness.StepSeconds(4);
  EXPECT_NEAR(controller->CurrentSpeed(), 30.0f, 2.0f);
  input.steering = 1;
  harness.StepSeconds(1);
  EXPECT_GT(car->GetTransform().Position().x, 1.0f);
}

TEST_F(PhysicsVehicleTest, SteeringAssistTakesOutTheSideSlide) {
  // The limit of 100 has no effect on a slide that starts at 8 m/s; it lets the unassisted row
  // through so that the comparison after the loop can judge the two.
  struct Case {
    bool assist;
    float maxSlideLeft;
  } cases[] = {{false, 100}, {true, 3.0f}};
  std::vector<float> slides;
  for (const auto& c : cases) {
    test::EngineHarness h;
    PhysicsWorld::Install(h.Engine());
    track.BuildGround(h.Scene());
    SceneObject* car = test::BuildTestCar(h.Scene(), {0, 0, 0});
    auto* controller = car->GetBehaviour<VehicleController>();
    controller->SetPlayerControlled(false);
    controller->SetTyreGrip(0.3f);
    controller->SetSteeringAssist(c.assist);
    controller->SetSteeringAssistLinearStrength(0.95f);
    h.StepSeconds(0.5);
    // The car points along z, so the 8 m/s along x is side slide and the 15 is forward travel. It
    // is set after settling, with the wheels loaded, and the low grip leaves the assist something
    // to remove.
    car->GetBehaviour<RigidBody>()->SetVelocity({8, 0, 15});
    h.StepSeconds(1);
    float slide = std::fabs(car->GetBehaviour<RigidBody>()->Velocity().x);
    EXPECT_LT(slide, c.maxSlideLeft) << "assist " << c.assist;
    slides.push_back(slide);
  }
  EXPECT_LT(slides[1], slides[0] / 2);
}

TEST_F(PhysicsVehicleTest, AnAiDriverOverridesThePlayersInput) {
  SceneObject* car = Car(track.Start());
  // These pedals mean full reverse, which would give a negative speed; a positive one shows the
  // AI's controls won.
  input.throttle = -1;
  input.brake = 1;
  Ai(car, 60);
  harness.StepSeconds(3);
  EXPECT_GT(car->GetBehaviour<VehicleController>()->CurrentSpeed(), 20.0f);
  EXPECT_EQ(car->GetBehaviour<AiDriver>()->Controller(), car->GetBehaviour<VehicleController>());
}

TEST_F(PhysicsVehicleTest, AnAiCarLapsTheOvalWithoutLeavingTheRoad) {
  SceneObject* car = Car(track.Start());
  AiDriver* ai = Ai(car, 80);
  float worst = 0;
  int wraps = 0, last = -1;
  double lapSeconds = 0;
  for (int frame = 0; frame < 60 * 30 && wraps < 1; ++frame) {
    harness.Step();
    worst = std::max(worst, track.DistanceFromCentre(car->GetTransform().Position()));
    // The target index climbs along the waypoints, so a fall, such as 7 to 0, marks a finished
    // lap. The test for last above 0 keeps the starting -1 out. The loop ends at the first wrap or
    // after 1800 frames.
    if (last > 0 && ai->TargetIndex() < last) {
      ++wraps;
      lapSeconds = frame / 60.0;
    }
    last = ai->TargetIndex();
  }
  // Checked on its own because lapSeconds stays 0 when no lap is made, and the time check below
  // would then pass.
  EXPECT_EQ(wraps, 1) << "no lap in 30 s";
  EXPECT_LT(worst, track.halfWidth - 1.5f);
  EXPECT_LT(lapSeconds, track.Length() / (40 / 3.6));  // faster than 40 km/h on average
}

TEST_F(PhysicsVehicleTest, TheSpeedLimitSwitchBrakesDownToTheMaximumSpeed) {
  struct Case {
    bool limit;
    bool slowedDown;
  } cases[] = {{true, true}, {false, false}};
  for (const auto& c : cases) {
    test::EngineHarness h;
    PhysicsWorld::Install(h.Engine());
    track.BuildGround(h.Scene());
    SceneObject* car = test::BuildTestCar(h.Scene(), {0, 0, -75});
    auto* ai = car->AddBehaviour<AiDriver>();
    SceneObject* line = h.CreateObject("Line");
    line->AddBehaviour<WaypointContainer>();
    // Two points make a long straight and the third closes the loop. At 70 km/h, about 19.4 m/s,
    // seven seconds take the car at most some 136 m, from -75 to about 61, so it does not reach
    // the turn at 80.
    for (float z : {-80.0f, 80.0f, 79.0f}) h.CreateObject("P", line)->GetTransform().SetPosition({0, 0, z});
    ai->SetWaypoints(line->GetBehaviour<WaypointContainer>());
    ai->SetMaxSpeed(70);
    auto* controller = car->GetBehaviour<VehicleController>();
    h.StepSeconds(5);
    ASSERT_GT(controller->CurrentSpeed(), 60.0f);
    ai->SetLimitSpeed(c.limit);
    ai->SetMaxSpeed(40);
    h.StepSeconds(2);
    EXPECT_EQ(controller->CurrentSpeed() < 44, c.slowedDown) << controller->CurrentSpeed();
  }
}

class StepCounter : public Behaviour {
 public:
  int steps = 0;

 protected:
  void OnPhysicsStep() override { ++steps; }
};

// Between physics steps the wheels stay where the last step put them: a wheel moved or turned by
// hand, or carried off with the car's object, goes back there at the end of the frame, where
// placing it from the chassis puts it (to the bit but for the round trip through the car's moved
// object); the next step moves them all on.
TEST_F(PhysicsVehicleTest, WheelsArePlacedFromTheChassisEvenBetweenSteps) {
  for (const bool underCar : {true, false}) {
    SCOPED_TRACE(underCar ? "wheels under the car's object" : "wheels on their own");
    test::EngineHarness h;
    PhysicsWorld::Install(h.Engine());
    h.Engine().SetService<VehicleInputSource>(std::make_shared<VehicleInputSource>([] {
      return VehicleInput{1, 0, 0.5f};  // rolling and turning: the wheels spin and steer
    }));
    track.BuildGround(h.Scene());
    SceneObject* car = test::BuildTestCar(h.Scene(), {0, 0, 0});
    std::vector<Ref<SceneObject>> wheels;
    for (const char* name : {"FL", "FR", "RL", "RR"}) wheels.emplace_back(h.CreateObject(name, underCar ? car : nullptr));
    car->GetBehaviour<VehicleController>()->SetWheelObjects(wheels);
    auto* counter = h.CreateObject("Counter")->AddBehaviour<StepCounter>();
    h.StepSeconds(1.5);
    // Seven numbers per wheel in one list, so index 9 in a failure message is the second wheel's
    // z.
    auto poses = [&] {
      std::vector<float> all;
      for (const auto& wheel : wheels) {
        const Vector3 p = wheel->GetTransform().Position();
        const Quaternion q = wheel->GetTransform().Rotation();
        all.insert(all.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
      }
      return all;
    };
    struct Case {
      const char* what;
      std::function<void()> change;
      float slack;
    };
    const Case cases[] = {
        {"nothing", [] {}, 0},
        {"a wheel moved by hand", [&] { wheels[0]->GetTransform().SetPosition({50, 50, 50}); }, 0},
        {"a wheel turned by hand", [&] { wheels[3]->GetTransform().SetEulerAngles({0, 0, 90}); }, 0},
        {"the car's object moved by hand, ahead of its body",
         [&] { car->GetTransform().SetPosition(car->GetTransform().Position() + Vector3{0, 0, 10}); }, 1e-4f},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // Short frames up to one that takes a step, so that the next short one takes none.
      for (int steps = counter->steps; counter->steps == steps;) h.StepWithDelta(0.001);
      const std::vector<float> placed = poses();
      const int steps = counter->steps;
      c.change();
      h.StepWithDelta(0.001);
      ASSERT_EQ(counter->steps, steps) << "a frame without a physics step";
      const std::vector<float> now = poses();
      if (c.slack == 0) {
        EXPECT_EQ(now, placed);
      }
      for (std::size_t i = 0; i < now.size(); ++i) EXPECT_NEAR(now[i], placed[i], c.slack) << i;
      // Long enough for a step at 0.02 s, which rules out wheels that are simply frozen.
      h.StepWithDelta(0.02);
      EXPECT_NE(poses(), placed) << "a step moves them on";
    }
  }
}

// A car dropped from high up, whose wheels neither turn, spin nor hang differently as it falls,
// still carries them down with it, step by step.
TEST_F(PhysicsVehicleTest, WheelsFallWithTheCarThatDoesNotTurnThem) {
  input = {};
  // Built directly, since Car() would let it fall for half a second first. The run of about 0.5 s
  // drops it some 1.2 m from 30, so it stays in the air.
  SceneObject* car = test::BuildTestCar(harness.Scene(), {0, 30, 0});
  // These have no parent, so they do not come down with the car unless the controller places them.
  std::vector<Ref<SceneObject>> wheels;
  for (const char* name : {"FL", "FR", "RL", "RR"}) wheels.emplace_back(harness.CreateObject(name));
  car->GetBehaviour<VehicleController>()->SetWheelObjects(wheels);
  harness.StepSeconds(0.1);
  for (int frame = 0; frame < 20; ++frame) {
    const float carWas = car->GetTransform().Position().y, wheelWas = wheels[0]->GetTransform().Position().y;
    harness.StepWithDelta(0.02);
    const float carFell = carWas - car->GetTransform().Position().y;
    // A frame without a step would move neither car nor wheel, and the two would agree for no
    // reason.
    ASSERT_GT(carFell, 0.0f) << frame;
    EXPECT_NEAR(wheelWas - wheels[0]->GetTransform().Position().y, carFell, 1e-3f) << frame;
  }
}

// Placing the wheels' pictures at the end of a frame leaves what their rays found to the next
// step: a car with wheel objects (as every race car has) stands on its four wheels, so its
// steering assist and its tyre sounds act, at the game's frame rate and at one step a frame.
TEST_F(PhysicsVehicleTest, TheWheelsPicturesLeaveTheCarOnTheGround) {
  for (const float frame : {1.0f / 60, 0.02f}) {
    SCOPED_TRACE(frame);
    test::EngineHarness h;
    PhysicsWorld::Install(h.Engine());
    h.Engine().SetService<VehicleInputSource>(std::make_shared<VehicleInputSource>([] {
      return VehicleInput{1, 0, 0.3f};
    }));
    track.BuildGround(h.Scene());
    SceneObject* car = test::BuildTestCar(h.Scene(), {0, 0, 0});
    std::vector<Ref<SceneObject>> wheels;
    for (const char* name : {"FL", "FR", "RL", "RR"}) wheels.emplace_back(h.CreateObject(name, car));
    auto* controller = car->GetBehaviour<VehicleController>();
    controller->SetWheelObjects(wheels);
    // At 1/60 s a frame is shorter than the 0.02 s step, so some frames take no step and just
    // place the wheels.
    for (int i = 0; i < 90; ++i) h.StepWithDelta(frame);
    EXPECT_EQ(controller->WheelsOnGround(), 4);
  }
}

// Where nothing is drawn (a headless run) the wheels' objects stay where they are, and the car
// drives exactly as it does with them placed.
TEST_F(PhysicsVehicleTest, WhereNothingIsDrawnTheWheelsStayPutAndTheCarDrivesTheSame) {
  struct Run {
    Vector3 car;
    Vector3 wheel;
  };
  auto drive = [&](bool drawn) {
    test::EngineHarness h;
    h.Engine().SetDrawn(drawn);
    PhysicsWorld::Install(h.Engine());
    h.Engine().SetService<VehicleInputSource>(std::make_shared<VehicleInputSource>([] {
      return VehicleInput{1, 0, 0.3f};
    }));
    track.BuildGround(h.Scene());
    SceneObject* car = test::BuildTestCar(h.Scene(), {0, 0, 0});
    std::vector<Ref<SceneObject>> wheels;
    for (const char* name : {"FL", "FR", "RL", "RR"}) wheels.emplace_back(h.CreateObject(name));
    car->GetBehaviour<VehicleController>()->SetWheelObjects(wheels);
    h.StepSeconds(3);
    return Run{car->GetTransform().Position(), wheels[0]->GetTransform().Position()};
  };
  const Run drawn = drive(true), undrawn = drive(false);
  EXPECT_GT(drawn.car.Length(), 5.0f) << "the car drove off";
  EXPECT_EQ(undrawn.car, drawn.car);
  EXPECT_LT(Vector3::Distance(drawn.wheel, drawn.car), 3.0f) << "drawn, the wheel goes with the car";
  EXPECT_EQ(undrawn.wheel, Vector3{}) << "undrawn, it stays where it was made";
}

// The skill an opponent is dealt decides how hard it takes a bend: on one wide bend, of two
// drivers in the same car the weaker one comes through slower, and both stay on the road.
TEST_F(PhysicsVehicleTest, AWeakerDriverDaresALowerSpeedThroughTheSameBend) {
  test::OvalTrack wide;
  wide.straight = 120;
  wide.radius = 60;
  auto slowestInTheBend = [&wide](float skill) {
    test::EngineHarness h;
    PhysicsWorld::Install(h.Engine());
    wide.BuildGround(h.Scene());
    SceneObject* car = test::BuildTestCar(h.Scene(), wide.Start());
    h.StepSeconds(0.5);
    auto* ai = car->AddBehaviour<AiDriver>();
    ai->SetWaypoints(wide.BuildWaypoints(h.Scene())->GetBehaviour<WaypointContainer>());
    ai->SetMaxSpeed(150);
    ai->SetCornering(3.2f);  // as the race scenes' opponents
    ai->SetSkill(skill);
    auto* controller = car->GetBehaviour<VehicleController>();
    controller->SetEngineTorque(1100);
    float slowest = 1e9f, widest = 0;
    for (int frame = 0; frame < 60 * 14; ++frame) {
      h.Step();
      const Vector3 p = car->GetTransform().Position();
      widest = std::max(widest, wide.DistanceFromCentre(p));
      // Well into the far bend, once the car has come round its first quarter.
      if (p.z > wide.straight / 2 + wide.radius * 0.5f && p.x < wide.radius * 0.5f && p.x > -wide.radius * 0.5f)
        slowest = std::min(slowest, controller->CurrentSpeed());
    }
    EXPECT_LT(widest, wide.halfWidth) << "skill " << skill << " left the road";
    return slowest;
  };
  const float strong = slowestInTheBend(1.0f);
  const float weak = slowestInTheBend(0.7f);
  ASSERT_LT(strong, 1e8f) << "never reached the bend";
  ASSERT_LT(weak, 1e8f) << "never reached the bend";
  // The bend's speed goes with the square root of the pull dared: 0.84 of it for 0.7 of the skill.
  EXPECT_LT(weak, 0.93f * strong) << "strong " << strong << " km/h, weak " << weak << " km/h";
  EXPECT_GT(weak, 0.7f * strong) << "strong " << strong << " km/h, weak " << weak << " km/h";
}

TEST_F(PhysicsVehicleTest, AnAiRunRepeatsExactly) {
  auto run = [this] {
    test::EngineHarness h;
    PhysicsWorld::Install(h.Engine());
    track.BuildGround(h.Scene());
    SceneObject* car = test::BuildTestCar(h.Scene(), track.Start());
    auto* ai = car->AddBehaviour<AiDriver>();
    ai->SetWaypoints(track.BuildWaypoints(h.Scene())->GetBehaviour<WaypointContainer>());
    ai->SetMaxSpeed(80);
    h.StepSeconds(8);
    Vector3 p = car->GetTransform().Position();
    return std::vector<float>{p.x, p.y, p.z};
  };
  EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace ragdash::platform
