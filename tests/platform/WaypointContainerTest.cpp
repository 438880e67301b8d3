/*
 * Compares a path's cached waypoint positions and bend measures with values worked out afresh from
 * the scene. One scene is built, and a table of changes is run on it in order. After each change
 * the container is read and checked against a walk over the path's children. Since the steps share
 * the scene, each expected count depends on the changes before it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/core/scene/SceneObject.h"
#include "platform/physics/WaypointContainer.h"
#include "support/EngineHarness.h"

namespace ragdash::platform {
namespace {

// The kept positions, read before every change, must be those of the waypoints as they now are,
// whether the change moved anything or only made or destroyed a waypoint.
TEST(WaypointContainerTest, KeptPositionsFollowWaypointsThatMoveJoinOrLeave) {
  test::EngineHarness harness;
  SceneObject* track = harness.CreateObject("Track");
  SceneObject* path = harness.CreateObject("Path", track);
  auto* container = path->AddBehaviour<WaypointContainer>();
  std::vector<SceneObject*> points;
  for (int i = 0; i < 3; ++i) {
    points.push_back(harness.CreateObject("P", path));
    points.back()->GetTransform().SetLocalPosition({static_cast<float>(i) * 10, 0, 0});
  }
  // Walks the live children in their order and reads world positions, so the result owes nothing
  // to what the container has kept.
  auto expected = [&] {
    std::vector<Vector3> world;
    for (SceneObject* child : path->Children()) world.push_back(child->GetTransform().Position());
    return world;
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    std::size_t count;
  };
  // The order matters: the count goes 3, 4, 5 with the two joins, drops to 4 on the destroy,
  // before any frame has run, and stays 4 once the object is freed. Reparenting then leaves 3.
  const Step steps[] = {
      {"nothing", [] {}, 3},
      {"a waypoint moves", [&] { points[1]->GetTransform().SetLocalPosition({5, 2, 7}); }, 3},
      {"the whole track moves", [&] { track->GetTransform().SetPosition({100, 0, -50}); }, 3},
      {"the path turns", [&] { path->GetTransform().SetLocalEulerAngles({0, 90, 0}); }, 3},
      {"a waypoint joins", [&] { harness.CreateObject("P", path)->GetTransform().SetLocalPosition({0, 0, 40}); }, 4},
      {"a waypoint joins where it is made", [&] { harness.CreateObject("P", path); }, 5},
      {"a waypoint is destroyed", [&] { points[0]->Destroy(); }, 4},
      {"the destroyed one is freed", [&] { harness.Step(); }, 4},
      {"a waypoint is taken elsewhere", [&] { points[2]->SetParent(track); }, 3},
      {"a waypoint becomes an interface rectangle", [&] { points[1]->AddRectTransform(); }, 3},
      {"the rectangle moves", [&] { points[1]->GetRectTransform()->SetAnchoredPosition({30, 20}); }, 3},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const std::vector<Vector3>& kept = container->Points();
    EXPECT_EQ(kept.size(), step.count);
    EXPECT_EQ(kept, expected());
    EXPECT_EQ(container->Points(), expected()) << "read again with nothing changed";
    // The bends must match a measurement of the fresh positions, so a radius or stretch left over
    // from an earlier step fails here.
    const PathBends bends = MeasureBends(expected());
    EXPECT_EQ(container->Bends().radius, bends.radius);
    EXPECT_EQ(container->Bends().stretch, bends.stretch);
  }
}

}  // namespace
}  // namespace ragdash::platform
