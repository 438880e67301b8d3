#include <gtest/gtest.h>

#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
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

}  // namespace
}  // namespace ragdash::platform
