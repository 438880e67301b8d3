#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/core/math/RandomSource.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/scene/Transform.h"
#include "platform/physics/PathSteering.h"
#include "support/EngineHarness.h"

namespace ragdash::platform {
namespace {

// A square circuit of 40 m sides, driven anticlockwise seen from above: east along z = 0,
// north along x = 40, ...; the car sits at the origin's side facing +x unless moved.
const std::vector<Vector3> kSquare = {{0, 0, 0}, {40, 0, 0}, {40, 0, 40}, {0, 0, 40}};

struct Placement {
  Vector3 position;
  float yawDegrees;  // 90 faces +x
};

// Which way the steering goes, how the pedals work and which waypoint is aimed at, for a car
// placed on and beside the path at different speeds.
TEST(PathSteeringTest, SteersTowardsTheLookAheadPointAndSlowsForTheBendAhead) {
  struct Case {
    const char* what;
    Placement car;
    float speed;
    int target;  // before the step (-1: find it)
    int expectedTarget;
    float steeringSign;  // -1 left, 0 straight, 1 right
    bool throttle;
    bool brake;
  };
  const Case cases[] = {
      {"on the path, facing along it, slow", {{10, 0, 0}, 90}, 20, -1, 1, 0, true, false},
      {"left of the path: steers right towards it", {{10, 0, 6}, 90}, 20, -1, 1, 1, true, false},
      {"right of the path: steers left towards it", {{10, 0, -6}, 90}, 20, -1, 1, -1, true, false},
      {"a waypoint within reach counts as passed", {{38, 0, 0}, 90}, 20, 1, 2, -1, true, false},
      {"fast into the right-angle bend: brakes", {{25, 0, 0}, 90}, 95, 1, 1, -1, false, true},
      {"facing the wrong way: keeps the stretch it is on and turns round", {{20, 0, 0}, -90}, 20, -1, 1, -1, true, false},
      {"on the next stretch: finds that one", {{40, 0, 20}, 0}, 20, -1, 2, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::EngineHarness harness;
    SceneObject* car = harness.Scene().CreateObject("Car");
    car->GetTransform().SetPosition(c.car.position);
    car->GetTransform().SetEulerAngles({0, c.car.yawDegrees, 0});
    PathDriving driving;
    driving.maxSpeed = 80;
    int target = c.target;
    PathCommand command = SteerAlongPath(kSquare, car->GetTransform(), c.speed, 30, driving, target);
    EXPECT_EQ(target, c.expectedTarget);
    if (c.steeringSign == 0) EXPECT_NEAR(command.steering, 0, 0.05f);
    else EXPECT_GT(command.steering * c.steeringSign, 0.05f) << command.steering;
    EXPECT_EQ(command.throttle > 0, c.throttle) << command.throttle;
    EXPECT_EQ(command.brake > 0, c.brake) << command.brake;
    EXPECT_GE(command.steering, -1);
    EXPECT_LE(command.steering, 1);
  }
}

TEST(PathSteeringTest, APathOfFewerThanTwoPointsHoldsTheCarStill) {
  test::EngineHarness harness;
  SceneObject* car = harness.Scene().CreateObject("Car");
  int target = -1;
  for (const std::vector<Vector3>& points : {std::vector<Vector3>{}, std::vector<Vector3>{{5, 0, 5}}}) {
    PathCommand command = SteerAlongPath(points, car->GetTransform(), 30, 30, PathDriving{}, target);
    EXPECT_EQ(command.throttle, 0);
    EXPECT_EQ(command.brake, 1);
    EXPECT_EQ(command.steering, 0);
  }
}

// A car asked to accelerate that stays still for more than 2.5 s backs out for 1.5 s, then tries
// again; one that moves never does.
TEST(PathSteeringTest, StuckRecoveryBacksOutAfterBeingHeldStill) {
  const float step = 0.02f;
  StuckRecovery stuck;
  int firstReverse = -1, reversing = 0;
  for (int i = 0; i < 250; ++i) {
    if (stuck.Reversing(1, 0.5f, step)) {
      if (firstReverse < 0) firstReverse = i;
      ++reversing;
    } else if (firstReverse >= 0) {
      break;
    }
  }
  EXPECT_NEAR(firstReverse * step, 2.5f, 0.05f);
  EXPECT_NEAR(reversing * step, 1.5f, 0.05f);

  StuckRecovery moving;
  for (int i = 0; i < 500; ++i) ASSERT_FALSE(moving.Reversing(1, 20, step));
  StuckRecovery coasting;  // standing still without asking to go is not stuck
  for (int i = 0; i < 500; ++i) ASSERT_FALSE(coasting.Reversing(0.1f, 0, step));
}

// Bends taken by their radius: the grip dared decides the speed a bend allows, and braking for
// it starts as far ahead as the braking dared needs.
TEST(PathSteeringTest, TheGripAndBrakingDaredSetTheSpeedForTheBendAhead) {
  struct Case {
    const char* what;
    float x;      // along the first side, heading for the right-angle corner at x = 40
    float speed;  // km/h
    float grip, braking;
    bool brake;
  };
  const Case cases[] = {
      {"far from the bend: flat out", 0, 70, 6, 6, false},
      {"near the bend, little grip: brakes", 22, 70, 3, 6, true},
      {"near the bend, much grip: keeps going", 22, 70, 30, 6, false},
      {"further out, timid braking: brakes already", 5, 70, 6, 1.5f, true},
      {"further out, hard braking: not yet", 5, 70, 6, 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::EngineHarness harness;
    SceneObject* car = harness.Scene().CreateObject("Car");
    car->GetTransform().SetPosition({c.x, 0, 0});
    car->GetTransform().SetEulerAngles({0, 90, 0});
    PathDriving driving;
    driving.maxSpeed = 150;
    driving.cornerGrip = c.grip;
    driving.braking = c.braking;
    int target = -1;
    PathCommand command = SteerAlongPath(kSquare, car->GetTransform(), c.speed, 30, driving, target);
    EXPECT_EQ(command.brake > 0, c.brake) << command.brake << " throttle " << command.throttle;
  }
}

// Braking for a bend starts where a car braking at the rate dared just gets down to the bend's
// speed: at distance d before a bend of radius r it may go v = sqrt(grip r + 2 braking d), and a
// little over that (the 4 km/h the brakes allow before they bite) it brakes, a little under it
// does not. A long straight into one right-angle bend, so that no other bend is in reach.
TEST(PathSteeringTest, BrakingStartsJustAboveTheSpeedTheDistanceToTheBendAllows) {
  const std::vector<Vector3> path = {{0, 0, 0}, {200, 0, 0}, {200, 0, 200}, {0, 0, 200}};
  const float radius = 200 / (3.14159265f / 2);  // a quarter turn spread over the stretches either side
  struct Case {
    float distance;  // metres to the bend
    float grip, braking;
  };
  const Case cases[] = {{20, 3, 6}, {40, 3, 6}, {60, 2, 4}, {30, 6, 8}, {80, 1.5f, 2}};
  for (const Case& c : cases) {
    const float allowed = std::sqrt(c.grip * radius + 2 * c.braking * c.distance) * 3.6f;  // km/h
    for (float margin : {-1.5f, 1.5f}) {
      const float speed = allowed + 4 + margin;
      SCOPED_TRACE(testing::Message() << c.distance << " m before the bend, grip " << c.grip << ", braking " << c.braking
                                      << ": allowed " << allowed << " km/h, going " << speed);
      test::EngineHarness harness;
      SceneObject* car = harness.Scene().CreateObject("Car");
      car->GetTransform().SetPosition({200 - c.distance, 0, 0});
      car->GetTransform().SetEulerAngles({0, 90, 0});
      PathDriving driving;
      driving.maxSpeed = 300;
      driving.cornerGrip = c.grip;
      driving.braking = c.braking;
      int target = -1;
      const PathCommand command = SteerAlongPath(path, car->GetTransform(), speed, 30, driving, target);
      ASSERT_EQ(target, 1);
      EXPECT_EQ(command.brake > 0, margin > 0) << command.brake;
      EXPECT_EQ(command.throttle, 0) << "faster than the bend allows: no throttle either way";
    }
  }
}

// A driver heading up +z at 20 m/s on a road 7 m either side of its path, and the cars it sees.
TEST(PathSteeringTest, TrafficAheadIsPassedOnTheSideWithRoomOrFollowedWhenBoxedIn) {
  struct Case {
    const char* what;
    float offsetFromPath;  // where the car is across the road, right +
    std::vector<TrafficCar> others;
    float side;   // -1: passes left of the path line, 1: right, 0: keeps to it; 2: either side
    bool lifts;   // a speed cap below its own speed
  };
  const Case cases[] = {
      {"an open road", 0, {}, 0, false},
      {"a slower car dead ahead: passes it", 0, {{{0, 0, 30}, {0, 0, 5}}}, 2, false},
      {"a slower car ahead to the left: passes right", 0, {{{-1, 0, 30}, {0, 0, 5}}}, 1, false},
      {"a slower car ahead to the right: passes left", 0, {{{1, 0, 30}, {0, 0, 5}}}, -1, false},
      {"a stopped car on the grid ahead: passes it", 0, {{{0, 0, 35}, {0, 0, 0}}}, 2, false},
      {"near the right edge: passes on the left", 5.5f, {{{0, 0, 30}, {0, 0, 5}}}, -1, false},
      {"three abreast ahead: follows", 0, {{{0, 0, 30}, {0, 0, 5}}, {{-3.4f, 0, 30}, {0, 0, 5}}, {{3.4f, 0, 30}, {0, 0, 5}}},
       0, true},
      {"a faster car ahead: nothing to do", 0, {{{0, 0, 30}, {0, 0, 30}}}, 0, false},
      {"a car behind: nothing to do", 0, {{{0, 0, -10}, {0, 0, 5}}}, 0, false},
      {"a car far ahead: not yet", 0, {{{0, 0, 90}, {0, 0, 5}}}, 0, false},
      {"a slow car a second ahead, not yet passed: lifts while going round", 0, {{{0, 0, 12}, {0, 0, 5}}}, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::EngineHarness harness;
    SceneObject* car = harness.Scene().CreateObject("Car");
    car->GetTransform().SetPosition({0, 0, 0});
    TrafficAvoidance traffic;
    PathDriving driving;
    traffic.Plan(car->GetTransform(), {0, 0, 20}, c.others, c.offsetFromPath, 7, driving);
    if (c.side == 2) EXPECT_GE(std::fabs(driving.sideOffset - c.offsetFromPath), 2.4f) << driving.sideOffset;
    else if (c.side == 0) EXPECT_NEAR(driving.sideOffset, 0, 1e-3f);
    else EXPECT_GT((driving.sideOffset - c.offsetFromPath) * c.side, 2.0f) << driving.sideOffset;
    EXPECT_LE(std::fabs(driving.sideOffset), 5.5f) << "on the road";
    EXPECT_EQ(driving.speedCap < 20 * 3.6f, c.lifts) << driving.speedCap;
  }
}

// The look at where the car stands, taken before the traffic is planned, must move the target on
// and give the offset exactly as the whole steering step does, wherever the car is on any path.
TEST(PathSteeringTest, WhereTheCarStandsIsWhatTheWholeStepWouldFind) {
  RandomSource random(11);
  test::EngineHarness harness;
  SceneObject* car = harness.Scene().CreateObject("Car");
  for (int trial = 0; trial < 400; ++trial) {
    SCOPED_TRACE(trial);
    std::vector<Vector3> path;
    const int n = random.Range(2, 12);
    for (int i = 0; i < n; ++i) path.push_back({random.Range(-80.0f, 80.0f), random.Range(-3.0f, 3.0f), random.Range(-80.0f, 80.0f)});
    if (trial % 10 == 0) path[1] = path[0];  // a stretch of no length
    car->GetTransform().SetPosition({random.Range(-90.0f, 90.0f), random.Range(-2.0f, 2.0f), random.Range(-90.0f, 90.0f)});
    car->GetTransform().SetEulerAngles({random.Range(-10.0f, 10.0f), random.Range(-180.0f, 180.0f), 0});
    const int start = random.Range(-1, n + 1);  // -1 and n: find the stretch first
    int whole = start, placed = start;
    const PathCommand command = SteerAlongPath(path, car->GetTransform(), random.Range(-20.0f, 150.0f), 32, PathDriving{}, whole);
    const float offset = OffsetFromPath(path, car->GetTransform(), placed);
    EXPECT_EQ(placed, whole);
    EXPECT_EQ(std::memcmp(&offset, &command.offsetFromPath, sizeof offset), 0) << offset << " vs " << command.offsetFromPath;
  }
  int target = 3;
  EXPECT_EQ(OffsetFromPath({{1, 0, 1}}, car->GetTransform(), target), 0.0f);
  EXPECT_EQ(target, 3) << "a path of one point moves nothing on";
}

// A step with the path's bends measured beforehand must be the step that measures them itself,
// to the bit, for any path, car, speed and grip; bends of other points are not used.
TEST(PathSteeringTest, BendsMeasuredBeforehandSteerExactlyAsBendsMeasuredEachStep) {
  RandomSource random(23);
  test::EngineHarness harness;
  SceneObject* car = harness.Scene().CreateObject("Car");
  auto same = [](const PathCommand& a, const PathCommand& b) {
    return std::memcmp(&a.throttle, &b.throttle, sizeof(float)) == 0 && std::memcmp(&a.brake, &b.brake, sizeof(float)) == 0 &&
           std::memcmp(&a.steering, &b.steering, sizeof(float)) == 0 && a.steerPoint == b.steerPoint;
  };
  for (int trial = 0; trial < 400; ++trial) {
    SCOPED_TRACE(trial);
    // A rough circuit: points round a circle, pushed about, so that several bends are in reach.
    std::vector<Vector3> path;
    const int n = random.Range(2, 60);
    const float radius = random.Range(15.0f, 150.0f);
    for (int i = 0; i < n; ++i) {
      const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
      path.push_back({radius * std::cos(angle) + random.Range(-6.0f, 6.0f), random.Range(-3.0f, 3.0f),
                      radius * std::sin(angle) + random.Range(-6.0f, 6.0f)});
    }
    if (trial % 10 == 0) path[1] = path[0];  // a stretch of no length
    if (trial % 10 == 1) path[1] = (path[0] + path[2 % n]) * 0.5f;  // no turn at all
    car->GetTransform().SetPosition(path[random.Range(0, n)] + Vector3{random.Range(-8.0f, 8.0f), 0, random.Range(-8.0f, 8.0f)});
    car->GetTransform().SetEulerAngles({0, random.Range(-180.0f, 180.0f), 0});
    PathDriving driving;
    driving.cornerGrip = random.Range(0.5f, 30.0f);
    driving.braking = random.Range(0.0f, 12.0f);
    const float speed = random.Range(-20.0f, 200.0f);
    const PathBends bends = MeasureBends(path);
    int measuredEachStep = random.Range(-1, n), measuredBefore = measuredEachStep;
    const PathCommand plain = SteerAlongPath(path, car->GetTransform(), speed, 32, driving, measuredEachStep);
    const PathCommand kept = SteerAlongPath(path, car->GetTransform(), speed, 32, driving, measuredBefore, &bends);
    EXPECT_TRUE(same(plain, kept)) << plain.throttle << " " << plain.brake << " vs " << kept.throttle << " " << kept.brake;
    EXPECT_EQ(measuredBefore, measuredEachStep);
    std::vector<Vector3> longer = path;
    longer.push_back(path[0] + Vector3{1, 0, 1});
    int mismatched = -1, fresh = -1;
    EXPECT_TRUE(same(SteerAlongPath(longer, car->GetTransform(), speed, 32, driving, mismatched, &bends),
                     SteerAlongPath(longer, car->GetTransform(), speed, 32, driving, fresh)))
        << "bends of other points are left alone";
  }
}

}  // namespace
}  // namespace ragdash::platform
