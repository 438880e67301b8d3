#include "platform/physics/AiDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/physics/VehicleController.h"

namespace ragdash::platform {
namespace {

constexpr float kReach = 4;             // metres: a waypoint this close counts as passed
constexpr float kMinCornerSpeed = 25;   // km/h
constexpr float kStuckSpeed = 3;        // km/h
constexpr float kStuckSeconds = 2.5f;
constexpr float kReverseSeconds = 1.5f;
constexpr float kRadToDeg = 57.2957795f;
constexpr float kBrakingBend = 10;      // degrees: gentler bends are taken lifting off only

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

float FlatAngle(Vector3 a, Vector3 b) {
  Vector3 x = Flat(a).Normalized(), y = Flat(b).Normalized();
  if (x.Length() < 0.5f || y.Length() < 0.5f) return 0;
  return std::acos(std::clamp(Vector3::Dot(x, y), -1.0f, 1.0f)) * kRadToDeg;
}

float SegmentParameter(Vector3 p, Vector3 a, Vector3 b) {
  Vector3 seg = Flat(b - a);
  float length2 = Vector3::Dot(seg, seg);
  return length2 < 1e-6f ? 1.0f : Vector3::Dot(Flat(p - a), seg) / length2;
}

}  // namespace

void AiDriver::SetWaypoints(WaypointContainer* container) {
  waypoints_ = container;
  target_ = -1;
}

VehicleController* AiDriver::Controller() const { return Object().GetBehaviour<VehicleController>(); }

void AiDriver::FindStart(const std::vector<Vector3>& points, Vector3 at) {
  int n = static_cast<int>(points.size());
  float best = 0;
  target_ = 0;
  Vector3 forward = Flat(GetTransform().Forward()).Normalized();
  for (int i = 0; i < n; ++i) {
    Vector3 a = points[(i - 1 + n) % n], b = points[i];
    float t = std::clamp(SegmentParameter(at, a, b), 0.0f, 1.0f);
    // The nearest stretch of path, preferring one that runs the way the car faces.
    float d = Vector3::Distance(Flat(at), Flat(a + (b - a) * t)) +
              (1 - Vector3::Dot(Flat(b - a).Normalized(), forward)) * 5;
    if (i == 0 || d < best) {
      best = d;
      target_ = i;
    }
  }
}

Vector3 AiDriver::AlongPath(const std::vector<Vector3>& points, Vector3 from, int target, float distance) const {
  int n = static_cast<int>(points.size());
  Vector3 at = from;
  int index = target;
  for (int guard = 0; guard < 2 * n; ++guard) {
    float d = Vector3::Distance(at, points[index]);
    if (d >= distance && d > 1e-4f) return at + (points[index] - at) * (distance / d);
    distance -= d;
    at = points[index];
    index = (index + 1) % n;
  }
  return at;
}

void AiDriver::OnPhysicsStep() {
  VehicleController* car = Controller();
  WaypointContainer* container = waypoints_.Get();
  if (!car) return;
  std::vector<Vector3> points = container ? container->Points() : std::vector<Vector3>{};
  int n = static_cast<int>(points.size());
  if (n < 2) {  // nowhere to go: stand still
    car->SetThrottle(0);
    car->SetBrake(1);
    car->SetSteering(0);
    return;
  }
  Vector3 position = GetTransform().Position();
  if (target_ < 0 || target_ >= n) FindStart(points, position);

  for (int guard = 0; guard < n; ++guard) {
    Vector3 a = points[(target_ - 1 + n) % n], b = points[target_];
    if (SegmentParameter(position, a, b) < 1 && Vector3::Distance(Flat(position), Flat(b)) > kReach) break;
    target_ = (target_ + 1) % n;
  }
  Vector3 a = points[(target_ - 1 + n) % n], b = points[target_];
  Vector3 onPath = a + (b - a) * std::clamp(SegmentParameter(position, a, b), 0.0f, 1.0f);

  float speed = car->CurrentSpeed();
  float metresPerSecond = std::max(speed, 0.0f) / 3.6f;
  float look = lookAhead_ + 0.5f * metresPerSecond;
  steerPoint_ = AlongPath(points, onPath, target_, look);
  Vector3 farPoint = AlongPath(points, onPath, target_, look + 10 + metresPerSecond);

  Vector3 local = GetTransform().InverseTransformPoint(steerPoint_);
  float angle = std::atan2(local.x, local.z) * kRadToDeg;
  float steering = std::clamp(angle / std::max(car->MaxSteerAngle(), 1.0f), -1.0f, 1.0f);

  float bend = FlatAngle(steerPoint_ - position, farPoint - steerPoint_);
  float cornerSpeed = std::max(maxSpeed_ * (1 - cornerSlowdown_ * std::clamp(bend / 90, 0.0f, 1.0f)), kMinCornerSpeed);
  float wanted = std::min(maxSpeed_, cornerSpeed);
  float throttle = 0, brake = 0;
  if (speed < wanted) {
    throttle = std::clamp((wanted - speed) / 8, 0.25f, 1.0f);
  } else if ((bend > kBrakingBend && speed > cornerSpeed + 4) || (limitSpeed_ && speed > maxSpeed_ + 2)) {
    brake = std::clamp((speed - wanted) / 20, 0.1f, 1.0f);
  }

  float dt = Time().FixedDeltaTime();
  if (reverseSeconds_ > 0) {
    reverseSeconds_ -= dt;
    car->SetThrottle(0);
    car->SetBrake(1);
    car->SetSteering(-steering);
    return;
  }
  stuckSeconds_ = (throttle > 0.2f && std::fabs(speed) < kStuckSpeed) ? stuckSeconds_ + dt : 0;
  if (stuckSeconds_ > kStuckSeconds) {
    stuckSeconds_ = 0;
    reverseSeconds_ = kReverseSeconds;
  }
  car->SetThrottle(throttle);
  car->SetBrake(brake);
  car->SetSteering(steering);
}

}  // namespace ragdash::platform
