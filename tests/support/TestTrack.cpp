/*
 * Lays out an oval circuit and places a ground, waypoints and a car in a scene for driving tests.
 * CentreLine samples the path and BuildWaypoints turns its points into children in the same order,
 * so child order is driving order. DistanceFromCentre and Length work from the exact shape, not
 * from the samples.
 */
#include "support/TestTrack.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WaypointContainer.h"

namespace ragdash::test {
using namespace platform;
namespace {
constexpr float kPi = 3.14159265f;
}

// Layout: the first straight runs along x = radius from z = -straight/2 to +straight/2; the far
// bend turns round (0, straight/2); the second straight runs back along x = -radius.
std::vector<Vector3> OvalTrack::CentreLine(float spacing) const {
  std::vector<Vector3> points;
  float h = straight / 2;
  // Step counts round down, so gaps can exceed `spacing`, which must be above 0. The defaults give
  // 60 / 8 = 7 straight steps and 78.5 / 8 = 9 bend steps.
  int straightSteps = std::max(1, static_cast<int>(straight / spacing));
  int bendSteps = std::max(2, static_cast<int>(kPi * radius / spacing));
  // The lap starts mid-straight, so this straight is split: of 7 steps, 3 points come here and 4
  // in the last loop.
  for (int i = 0; i < straightSteps / 2; ++i) points.push_back({radius, 0, straight * i / straightSteps});
  // Each stretch leaves out its end point, which the next one supplies, so joints are not doubled.
  for (int i = 0; i < bendSteps; ++i) {
    float a = kPi * i / bendSteps;
    points.push_back({radius * std::cos(a), 0, h + radius * std::sin(a)});
  }
  for (int i = 0; i < straightSteps; ++i) points.push_back({-radius, 0, h - straight * i / straightSteps});
  for (int i = 0; i < bendSteps; ++i) {
    float a = kPi + kPi * i / bendSteps;
    points.push_back({radius * std::cos(a), 0, -h + radius * std::sin(a)});
  }
  for (int i = 0; i < straightSteps - straightSteps / 2; ++i)
    points.push_back({radius, 0, -h + straight * i / straightSteps});
  return points;
}

float OvalTrack::DistanceFromCentre(Vector3 p) const {
  float h = straight / 2;
  // Clamping z picks the nearer bend centre. With the defaults, (0, 0, 60) lies 30 from the centre
  // at z = 30, so 5 from the line.
  float z = std::clamp(p.z, -h, h);
  float dx = p.x, dz = p.z - z;
  if (p.z >= -h && p.z <= h) return std::fabs(std::fabs(dx) - radius);
  return std::fabs(std::sqrt(dx * dx + dz * dz) - radius);
}

float OvalTrack::Length() const { return 2 * straight + 2 * kPi * radius; }

SceneObject* OvalTrack::BuildGround(Scene& scene, int layer) const {
  SceneObject* ground = scene.CreateObject("Ground");
  ground->SetLayer(layer);
  // Half the slab's thickness down, which puts its top at y = 0, level with the centre line.
  ground->GetTransform().SetPosition({0, -0.5f, 0});
  // The oval's full length in z plus 40 to spare: 2 * 32 + 60 + 40 = 164 by default.
  float size = 2 * (radius + halfWidth) + straight + 40;
  ground->AddBehaviour<BoxCollider>()->SetSize({size, 1, size});
  return ground;
}

SceneObject* OvalTrack::BuildWaypoints(Scene& scene, float spacing) const {
  SceneObject* container = scene.CreateObject("Waypoints");
  container->AddBehaviour<WaypointContainer>();
  int i = 0;
  for (Vector3 p : CentreLine(spacing)) {
    SceneObject* point = scene.CreateObject("Waypoint" + std::to_string(i++), container);
    point->GetTransform().SetPosition(p);
  }
  return container;
}

SceneObject* BuildTestCar(Scene& scene, Vector3 at, float headingDegrees, const char* name) {
  SceneObject* car = scene.CreateObject(name);
  car->GetTransform().SetPosition(at + Vector3{0, 0.75f, 0});
  car->GetTransform().SetEulerAngles({0, headingDegrees, 0});
  auto* body = car->AddBehaviour<RigidBody>();
  body->SetMass(1000);
  // Level with the underside of the 0.7 high body box; a low centre of mass makes the car harder
  // to roll over.
  body->SetCenterOfMass({0, -0.35f, 0});
  body->SetDamping(0.05f, 0.3f);
  car->AddBehaviour<BoxCollider>()->SetSize({1.8f, 0.7f, 4.2f});
  car->AddBehaviour<VehicleController>();
  return car;
}

}  // namespace ragdash::test
