#pragma once

#include <vector>

#include "platform/core/Vector3.h"

namespace ragdash::platform {

class Transform;

// How a car follows a closed path with a look-ahead: the AI driver's tuning.
struct PathDriving {
  float maxSpeed = 100;          // km/h
  bool limitSpeed = false;       // brake down to maxSpeed when faster, not just lift off
  float lookAhead = 7;           // metres, plus half a second of travel
  float cornerSlowdown = 0.6f;   // share of speed given up for a right-angle bend ahead
};

// Pedals and steering for one physics step, and the point steered at.
struct PathCommand {
  float throttle = 0;  // 0..1
  float brake = 0;     // 0..1
  float steering = 0;  // -1 (left) .. 1 (right)
  Vector3 steerPoint;
  float bend = 0;      // degrees the path turns between the steer point and the point beyond it
};

// One step along `points` (a closed path of at least two points) for a car placed at `car`,
// going `speedKmh`, whose wheels turn at most `maxSteerAngle` degrees. `target` is the index of
// the waypoint headed for (-1: the nearest stretch that runs the way the car faces); it moves on
// as waypoints are passed.
PathCommand SteerAlongPath(const std::vector<Vector3>& points, const Transform& car, float speedKmh,
                           float maxSteerAngle, const PathDriving& driving, int& target);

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
