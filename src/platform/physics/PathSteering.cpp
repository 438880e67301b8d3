#include "platform/physics/PathSteering.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"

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

int FindStart(const std::vector<Vector3>& points, Vector3 at, Vector3 facing) {
  int n = static_cast<int>(points.size());
  float best = 0;
  int start = 0;
  Vector3 forward = Flat(facing).Normalized();
  for (int i = 0; i < n; ++i) {
    Vector3 a = points[(i - 1 + n) % n], b = points[i];
    float t = std::clamp(SegmentParameter(at, a, b), 0.0f, 1.0f);
    // The nearest stretch of path, preferring one that runs the way the car faces.
    float d = Vector3::Distance(Flat(at), Flat(a + (b - a) * t)) +
              (1 - Vector3::Dot(Flat(b - a).Normalized(), forward)) * 5;
    if (i == 0 || d < best) {
      best = d;
      start = i;
    }
  }
  return start;
}

Vector3 AlongPath(const std::vector<Vector3>& points, Vector3 from, int target, float distance) {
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

}  // namespace

PathCommand SteerAlongPath(const std::vector<Vector3>& points, const Transform& car, float speedKmh,
                           float maxSteerAngle, const PathDriving& driving, int& target) {
  PathCommand command;
  int n = static_cast<int>(points.size());
  if (n < 2) {  // nowhere to go: stand still
    command.brake = 1;
    command.steerPoint = car.Position();
    return command;
  }
  Vector3 position = car.Position();
  if (target < 0 || target >= n) target = FindStart(points, position, car.Forward());

  for (int guard = 0; guard < n; ++guard) {
    Vector3 a = points[(target - 1 + n) % n], b = points[target];
    if (SegmentParameter(position, a, b) < 1 && Vector3::Distance(Flat(position), Flat(b)) > kReach) break;
    target = (target + 1) % n;
  }
  Vector3 a = points[(target - 1 + n) % n], b = points[target];
  Vector3 onPath = a + (b - a) * std::clamp(SegmentParameter(position, a, b), 0.0f, 1.0f);

  float speed = speedKmh;
  float metresPerSecond = std::max(speed, 0.0f) / 3.6f;
  float look = driving.lookAhead + 0.5f * metresPerSecond;
  command.steerPoint = AlongPath(points, onPath, target, look);
  Vector3 farPoint = AlongPath(points, onPath, target, look + 10 + metresPerSecond);

  Vector3 local = car.InverseTransformPoint(command.steerPoint);
  float angle = std::atan2(local.x, local.z) * kRadToDeg;
  command.steering = std::clamp(angle / std::max(maxSteerAngle, 1.0f), -1.0f, 1.0f);

  float bend = FlatAngle(command.steerPoint - position, farPoint - command.steerPoint);
  command.bend = bend;
  float cornerSpeed =
      std::max(driving.maxSpeed * (1 - driving.cornerSlowdown * std::clamp(bend / 90, 0.0f, 1.0f)), kMinCornerSpeed);
  float wanted = std::min(driving.maxSpeed, cornerSpeed);
  if (speed < wanted) {
    command.throttle = std::clamp((wanted - speed) / 8, 0.25f, 1.0f);
  } else if ((bend > kBrakingBend && speed > cornerSpeed + 4) || (driving.limitSpeed && speed > driving.maxSpeed + 2)) {
    command.brake = std::clamp((speed - wanted) / 20, 0.1f, 1.0f);
  }
  return command;
}

bool StuckRecovery::Reversing(float throttle, float speedKmh, float stepSeconds) {
  if (reverseSeconds_ > 0) {
    reverseSeconds_ -= stepSeconds;
    return true;
  }
  stuckSeconds_ = (throttle > 0.2f && std::fabs(speedKmh) < kStuckSpeed) ? stuckSeconds_ + stepSeconds : 0;
  if (stuckSeconds_ > kStuckSeconds) {
    stuckSeconds_ = 0;
    reverseSeconds_ = kReverseSeconds;
  }
  return false;
}

}  // namespace ragdash::platform
