#include "platform/physics/PathSteering.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene/Transform.h"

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

// Radius of the path at point i, from the turn between the stretches either side of it.
float RadiusAt(const std::vector<Vector3>& points, int i) {
  int n = static_cast<int>(points.size());
  Vector3 a = points[(i - 1 + n) % n], b = points[i], c = points[(i + 1) % n];
  float turn = FlatAngle(b - a, c - b) / kRadToDeg;
  float span = 0.5f * (Vector3::Distance(Flat(a), Flat(b)) + Vector3::Distance(Flat(b), Flat(c)));
  return turn < 1e-3f ? 1e6f : span / turn;
}

// The fastest speed (m/s) the car may go now so that, braking at `braking`, it takes each bend
// within `horizon` metres ahead at the speed its radius allows under `grip`.
float StretchAt(const std::vector<Vector3>& points, int i) {
  return Vector3::Distance(Flat(points[i]), Flat(points[(i + 1) % static_cast<int>(points.size())]));
}

float BendSpeed(const std::vector<Vector3>& points, const PathBends* bends, Vector3 from, int target, float grip,
                float braking, float horizon) {
  int n = static_cast<int>(points.size());
  float best = 1e9f;
  float travelled = Vector3::Distance(Flat(from), Flat(points[target]));
  int index = target;
  for (int guard = 0; guard < n && travelled < horizon; ++guard) {
    float corner = std::sqrt(grip * (bends ? bends->radius[index] : RadiusAt(points, index)));
    best = std::min(best, std::sqrt(corner * corner + 2 * braking * travelled));
    travelled += bends ? bends->stretch[index] : StretchAt(points, index);
    index = (index + 1) % n;
  }
  return best;
}

// The stretch of path a car at `position` is on, from a to b (target is b's index, moved on past
// the waypoints passed), the nearest point of it and the path's right there.
struct Placement {
  Vector3 a, b, onPath, right;
  float offset = 0;  // metres right (+) or left (-) of the path line
};

Placement PlaceOnPath(const std::vector<Vector3>& points, const Transform& car, Vector3 position, int& target) {
  int n = static_cast<int>(points.size());
  if (target < 0 || target >= n) target = FindStart(points, position, car.Forward());
  for (int guard = 0; guard < n; ++guard) {
    Vector3 a = points[(target - 1 + n) % n], b = points[target];
    if (SegmentParameter(position, a, b) < 1 && Vector3::Distance(Flat(position), Flat(b)) > kReach) break;
    target = (target + 1) % n;
  }
  Placement placed;
  placed.a = points[(target - 1 + n) % n];
  placed.b = points[target];
  placed.onPath = placed.a + (placed.b - placed.a) * std::clamp(SegmentParameter(position, placed.a, placed.b), 0.0f, 1.0f);
  Vector3 pathDirection = Flat(placed.b - placed.a).Normalized();
  placed.right = {pathDirection.z, 0, -pathDirection.x};
  placed.offset = Vector3::Dot(Flat(position - placed.onPath), placed.right);
  return placed;
}

}  // namespace

PathBends MeasureBends(const std::vector<Vector3>& points) {
  PathBends bends;
  const int n = static_cast<int>(points.size());
  if (n < 2) return bends;
  bends.radius.reserve(n);
  bends.stretch.reserve(n);
  for (int i = 0; i < n; ++i) {
    bends.radius.push_back(RadiusAt(points, i));
    bends.stretch.push_back(StretchAt(points, i));
  }
  return bends;
}

float OffsetFromPath(const std::vector<Vector3>& points, const Transform& car, int& target) {
  if (points.size() < 2) return 0;
  return PlaceOnPath(points, car, car.Position(), target).offset;
}

PathCommand SteerAlongPath(const std::vector<Vector3>& points, const Transform& car, float speedKmh,
                           float maxSteerAngle, const PathDriving& driving, int& target, const PathBends* bends) {
  PathCommand command;
  int n = static_cast<int>(points.size());
  if (n < 2) {  // nowhere to go: stand still
    command.brake = 1;
    command.steerPoint = car.Position();
    return command;
  }
  Vector3 position = car.Position();
  const Placement placed = PlaceOnPath(points, car, position, target);
  const Vector3 onPath = placed.onPath;

  float speed = speedKmh;
  float metresPerSecond = std::max(speed, 0.0f) / 3.6f;
  float look = driving.lookAhead + 0.5f * metresPerSecond;
  command.steerPoint = AlongPath(points, onPath, target, look);
  Vector3 farPoint = AlongPath(points, onPath, target, look + 10 + metresPerSecond);

  const Vector3 right = placed.right;
  command.offsetFromPath = placed.offset;
  // Aimed beyond the lane wanted, so that the car gets across in a few lengths, not a straight's.
  if (driving.sideOffset != 0)
    command.steerPoint = command.steerPoint + right * (driving.sideOffset + 0.8f * (driving.sideOffset - command.offsetFromPath));

  Vector3 local = car.InverseTransformPoint(command.steerPoint);
  float angle = std::atan2(local.x, local.z) * kRadToDeg;
  command.steering = std::clamp(angle / std::max(maxSteerAngle, 1.0f), -1.0f, 1.0f);

  float bend = FlatAngle(command.steerPoint - position, farPoint - command.steerPoint);
  command.bend = bend;
  float cornerSpeed;
  if (driving.cornerGrip > 0) {
    float braking = std::max(driving.braking, 0.5f);
    float horizon = metresPerSecond * metresPerSecond / (2 * braking) + 30;
    if (bends && bends->radius.size() != points.size()) bends = nullptr;  // not of these points
    cornerSpeed = std::max(BendSpeed(points, bends, position, target, driving.cornerGrip, braking, horizon) * 3.6f,
                           kMinCornerSpeed);
  } else {
    cornerSpeed =
        std::max(driving.maxSpeed * (1 - driving.cornerSlowdown * std::clamp(bend / 90, 0.0f, 1.0f)), kMinCornerSpeed);
  }
  cornerSpeed = std::min(cornerSpeed, std::max(driving.speedCap, 0.0f));
  float wanted = std::min(driving.maxSpeed, cornerSpeed);
  bool cornering = driving.cornerGrip > 0 || bend > kBrakingBend;
  if (speed < wanted) {
    command.throttle = std::clamp((wanted - speed) / 8, 0.25f, 1.0f);
  } else if ((cornering && speed > cornerSpeed + 4) || (driving.limitSpeed && speed > driving.maxSpeed + 2)) {
    command.brake = std::clamp((speed - wanted) / 20, 0.1f, 1.0f);
  }
  return command;
}

namespace {

constexpr float kCarWidth = 2.4f;    // metres between centres side by side, with a margin
constexpr float kPassGap = 3.6f;     // metres to the side of a car being passed
constexpr float kClearSeconds = 1.0f;
constexpr float kSideBySide = 2.1f;  // metres between centres at which two cars pass without touching

}  // namespace

void TrafficAvoidance::Plan(const Transform& car, Vector3 velocity, const std::vector<TrafficCar>& others,
                            float offsetFromPath, float roadHalfWidth, PathDriving& driving) {
  GatherCarsAhead(car, velocity, others);
  if (const Ahead* inTheWay = Blocker(side_ - offsetFromPath, false)) {
    clearSeconds_ = 0;
    PassOrFollow(*inTheWay, offsetFromPath, std::max(roadHalfWidth - 1.5f, 0.0f), driving);
  } else {
    BackToThePathWhenClear(offsetFromPath);
  }
  LiftForACloseCar(driving);
  driving.sideOffset = side_;
}

// Cars ahead within reach, as (ahead, sideways, closing speed), in the car's frame.
void TrafficAvoidance::GatherCarsAhead(const Transform& car, Vector3 velocity, const std::vector<TrafficCar>& others) {
  Vector3 forward = Flat(car.Forward()).Normalized();
  float ownSpeed = Vector3::Dot(velocity, forward);
  float reach = 15 + 1.5f * std::max(ownSpeed, 0.0f);
  ahead_.clear();
  for (const TrafficCar& other : others) {
    Vector3 local = car.InverseTransformPoint(other.position);
    if (local.z < -5.0f || local.z > reach || std::fabs(local.x) > 8) continue;
    float otherSpeed = Vector3::Dot(other.velocity, forward);
    ahead_.push_back({local.z, local.x, ownSpeed - otherSpeed, otherSpeed});
  }
}

// The nearest car on a lane `x` metres right of where the car is now: ahead and not pulling
// away, or (`alongside`) beside the car too.
const TrafficAvoidance::Ahead* TrafficAvoidance::Blocker(float x, bool alongside) const {
  const Ahead* nearest = nullptr;
  for (const Ahead& a : ahead_) {
    if (std::fabs(a.across - x) >= kCarWidth) continue;
    if (alongside ? a.along < -4.5f : (a.along < 1.0f || a.closing <= -1)) continue;
    if (!nearest || a.along < nearest->along) nearest = &a;
  }
  return nearest;
}

// Back to the path once its lane is clear beside and ahead.
void TrafficAvoidance::BackToThePathWhenClear(float offsetFromPath) {
  if (side_ != 0 && !Blocker(-offsetFromPath, true)) clearSeconds_ += 1.0f / 50;
  else clearSeconds_ = 0;
  if (clearSeconds_ > kClearSeconds) side_ = 0;
}

// Pass on the side with room (the road's edge and the cars there decide); boxed in, follow at
// the speed of the car ahead, a little slower the closer it is.
void TrafficAvoidance::PassOrFollow(const Ahead& inTheWay, float offsetFromPath, float limit, PathDriving& driving) {
  for (float sign : {inTheWay.across > 0 ? -1.0f : 1.0f, inTheWay.across > 0 ? 1.0f : -1.0f}) {
    float lane = std::clamp(offsetFromPath + inTheWay.across + sign * kPassGap, -limit, limit);
    if (std::fabs(lane - offsetFromPath - inTheWay.across) < kCarWidth) continue;  // no room that side
    if (Blocker(lane - offsetFromPath, true)) continue;
    side_ = lane;
    return;
  }
  float gap = std::max(inTheWay.along - 6, 0.0f);
  driving.speedCap = std::max(inTheWay.speed * 3.6f + gap * 1.5f - 5, 0.0f);
}

// Not yet out of the way of a car less than a second ahead: lift until the gap opens sideways.
void TrafficAvoidance::LiftForACloseCar(PathDriving& driving) const {
  if (const Ahead* close = Blocker(0, false);
      close && std::fabs(close->across) < kSideBySide && close->along < 4 + 0.8f * close->closing) {
    driving.speedCap = std::min(driving.speedCap, std::max(close->speed * 3.6f - 5, 0.0f));
  }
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
