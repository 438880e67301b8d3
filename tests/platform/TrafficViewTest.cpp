#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TrafficView.h"
#include "support/EngineHarness.h"
#include "support/TestTrack.h"

namespace ragdash::platform {
namespace {

// Runs `action` in its physics-step hook, where the drivers look at the traffic.
struct StepHook : Behaviour {
  std::function<void()> action;
  void OnPhysicsStep() override {
    if (action) action();
  }
};

std::vector<float> Xs(const std::vector<TrafficCar>& cars) {
  std::vector<float> xs;
  for (const TrafficCar& car : cars) xs.push_back(car.position.x);
  return xs;
}

// The drivers of one step share what they see of the traffic: each sees every other car, in the
// order the cars came, and a car moved, added or taken away between two looks is seen so by the
// second, within the same step.
TEST(TrafficViewTest, EveryDriverSeesTheOtherCarsAsTheyAreNow) {
  test::EngineHarness harness;
  PhysicsWorld::Install(harness.Engine());
  test::OvalTrack track;
  track.BuildGround(harness.Scene());
  SceneObject* a = test::BuildTestCar(harness.Scene(), {0, 0, 0});
  SceneObject* b = test::BuildTestCar(harness.Scene(), {10, 0, 0});
  SceneObject* c = test::BuildTestCar(harness.Scene(), {20, 0, 0});
  harness.Step(3);

  TrafficView viewA, viewB, viewC;
  std::vector<std::vector<float>> seen;
  auto* look = harness.CreateObject("Look")->AddBehaviour<StepHook>();
  int step = 0;
  look->action = [&] {
    if (step++ != 0) return;
    seen.push_back(Xs(viewA.Around(*a)));
    seen.push_back(Xs(viewB.Around(*b)));
    c->GetTransform().SetPosition({30, 0.5f, 0});
    seen.push_back(Xs(viewA.Around(*a)));
    c->SetActive(false);
    seen.push_back(Xs(viewB.Around(*b)));
    c->SetActive(true);
    seen.push_back(Xs(viewC.Around(*c)));
  };
  harness.StepWithDelta(0.02);

  ASSERT_EQ(seen.size(), 5u);
  auto near = [](const std::vector<float>& xs, std::vector<float> want) {
    if (xs.size() != want.size()) return false;
    for (std::size_t i = 0; i < xs.size(); ++i)
      if (std::abs(xs[i] - want[i]) > 0.5f) return false;
    return true;
  };
  EXPECT_TRUE(near(seen[0], {10, 20})) << "a sees b and c";
  EXPECT_TRUE(near(seen[1], {0, 20})) << "b sees a and c";
  EXPECT_TRUE(near(seen[2], {10, 30})) << "c moved within the step";
  EXPECT_TRUE(near(seen[3], {0})) << "c taken away";
  EXPECT_TRUE(near(seen[4], {0, 10})) << "c back, seeing the others";
}

}  // namespace
}  // namespace ragdash::platform
