#pragma once

#include <vector>

#include "platform/core/math/Vector3.h"

namespace ragdash::platform {

class Transform;

// How a car follows a closed path with a look-ahead: the AI driver's tuning.
struct PathDriving {
  float maxSpeed = 100;          // km/h
  bool limitSpeed = false;       // brake down to maxSpeed when faster, not just lift off
  float lookAhead = 7;           // metres, plus half a second of travel
  float cornerSlowdown = 0.6f;   // share of speed given up for a right-angle bend ahead
  // With a cornering grip (m/s² of sideways pull dared in a bend) the speed for each bend ahead
  // comes from its radius instead, and braking for it starts where `braking` (m/s²) brings the
  // car down to that speed on time.
  float cornerGrip = 0;
  float braking = 6;
  float sideOffset = 0;                  // metres right (+) or left (-) of the path to steer along
  float speedCap = 1e9f;                 // km/h: lift off above this (a car in the way)
};

// Pedals and steering for one physics step, and the point steered at.
struct PathCommand {
  float throttle = 0;  // 0..1
  float brake = 0;     // 0..1
  float steering = 0;  // -1 (left) .. 1 (right)
  Vector3 steerPoint;
  float bend = 0;      // degrees the path turns between the steer point and the point beyond it
  float offsetFromPath = 0;  // metres the car is right (+) or left (-) of the path line
};

// For each point of a closed path, what the speeds for the bends ahead come from: the radius of
// the path there (from the turn between the stretches either side; 1e6 where it runs straight)
// and the flat length of the stretch on to the next point. A path that does not change keeps
// them, so that a driver does not work them out again at every step.
struct PathBends {
  std::vector<float> radius;
  std::vector<float> stretch;
};
PathBends MeasureBends(const std::vector<Vector3>& points);

// One step along `points` (a closed path of at least two points) for a car placed at `car`,
// going `speedKmh`, whose wheels turn at most `maxSteerAngle` degrees. `target` is the index of
// the waypoint headed for (-1: the nearest stretch that runs the way the car faces); it moves on
// as waypoints are passed. `bends`, when given, are MeasureBends of these points.
PathCommand SteerAlongPath(const std::vector<Vector3>& points, const Transform& car, float speedKmh,
                           float maxSteerAngle, const PathDriving& driving, int& target,
                           const PathBends* bends = nullptr);
// Only where the car stands against the path: `target` moved on as SteerAlongPath moves it, and
// the `offsetFromPath` it would give (0 for a path of fewer than two points).
float OffsetFromPath(const std::vector<Vector3>& points, const Transform& car, int& target);

// Another car on the road, as the traffic look-ahead sees it.
struct TrafficCar {
  Vector3 position;
  Vector3 velocity;  // m/s
};

// Looking ahead for cars on the path: a slower car in the way is passed on the side with room,
// keeping the chosen side until it is clear; with no room on either side the car lifts off to the
// speed of the car ahead. Sets `sideOffset` and `speedCap` of the driving.
class TrafficAvoidance {
 public:
  // `offsetFromPath`: how far right (+) of the path line the car is now; `roadHalfWidth`:
  // how far either side of the line the road lets a car go.
  void Plan(const Transform& car, Vector3 velocity, const std::vector<TrafficCar>& others, float offsetFromPath,
            float roadHalfWidth, PathDriving& driving);
  float Side() const { return side_; }

 private:
  // A car ahead within reach, in the car's frame.
  struct Ahead {
    float along, across, closing, speed;
  };
  void GatherCarsAhead(const Transform& car, Vector3 velocity, const std::vector<TrafficCar>& others);
  const Ahead* Blocker(float x, bool alongside) const;
  void BackToThePathWhenClear(float offsetFromPath);
  void PassOrFollow(const Ahead& inTheWay, float offsetFromPath, float limit, PathDriving& driving);
  void LiftForACloseCar(PathDriving& driving) const;

  float side_ = 0;         // the offset being held
  float clearSeconds_ = 0; // how long nothing has been in the way
  std::vector<Ahead> ahead_;  // kept between steps
};

// Backing out of a wall: a car asked to accelerate that stays (nearly) still for a while reverses
// for a moment, steering the other way.
class StuckRecovery {
 public:
  // Whether this step should reverse, given the throttle the path asked for.
  bool Reversing(float throttle, float speedKmh, float stepSeconds);

 private:
  float stuckSeconds_ = 0;
  float reverseSeconds_ = 0;
};

}  // namespace ragdash::platform
