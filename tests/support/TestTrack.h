#pragma once

#include <vector>

#include "platform/core/scene/Scene.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/math/Vector3.h"

namespace ragdash::test {

// A flat oval circuit for driving tests: two straights joined by half circles, run
// anticlockwise seen from above, starting at the middle of the first straight heading +z.
struct OvalTrack {
  float straight = 60;  // length of each straight
  float radius = 25;    // of the bends, at the centre line
  float halfWidth = 7;  // of the road

  // The centre line as points in driving order, about `spacing` metres apart.
  std::vector<platform::Vector3> CentreLine(float spacing = 8) const;
  // Distance on the ground from the centre line.
  float DistanceFromCentre(platform::Vector3 p) const;
  platform::Vector3 Start() const { return {radius, 0, 0}; }
  float Length() const;

  // A ground slab under the whole oval (layer `layer`).
  platform::SceneObject* BuildGround(platform::Scene& scene, int layer = 0) const;
  // An object carrying a WaypointContainer with the centre line as children.
  platform::SceneObject* BuildWaypoints(platform::Scene& scene, float spacing = 8) const;
};

// A car: rigid body, body box, vehicle controller, standing on the ground at `at` facing
// `headingDegrees` (0: +z).
platform::SceneObject* BuildTestCar(platform::Scene& scene, platform::Vector3 at, float headingDegrees = 0,
                                    const char* name = "Car");

}  // namespace ragdash::test
