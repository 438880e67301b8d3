#pragma once

#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SiblingBehaviour.h"
#include "platform/core/math/Vector3.h"
#include "platform/physics/PathSteering.h"
#include "platform/physics/TrafficView.h"
#include "platform/physics/WaypointContainer.h"

namespace ragdash::platform {

class VehicleController;

// Drives the vehicle controller of its object round a waypoint container: steers towards a point
// a speed-dependent distance ahead on the path, drives towards its maximum speed (km/h), slower
// where the path bends, and backs out when stuck. With the speed limit switched on it also
// brakes down to its maximum speed when faster (entering a slow zone, say); off, it only
// stops accelerating there.
class AiDriver : public Behaviour {
 public:
  WaypointContainer* Waypoints() const { return waypoints_.Get(); }
  void SetWaypoints(WaypointContainer* container);
  float MaxSpeed() const { return maxSpeed_; }
  void SetMaxSpeed(float kmh) { maxSpeed_ = kmh; }
  bool LimitSpeed() const { return limitSpeed_; }
  void SetLimitSpeed(bool limit) { limitSpeed_ = limit; }
  // The controller it drives (on its own object).
  VehicleController* Controller() const;
  // 1 drives the car to the limit of its tyres and brakes; less takes the bends slower and
  // brakes for them earlier.
  float Skill() const { return skill_; }
  void SetSkill(float skill) { skill_ = skill; }
  // Sideways pull (m/s²) dared in a bend per unit of tyre grip; 0 takes bends by their angle alone.
  float Cornering() const { return cornering_; }
  void SetCornering(float pull) { cornering_ = pull; }

  // Index of the waypoint it is heading for, and the point it steers at (after a step).
  int TargetIndex() const { return target_; }
  Vector3 SteerPoint() const { return steerPoint_; }

  static void Describe(TypeBuilder<AiDriver>& t);

 protected:
  void OnPhysicsStep() override;

 private:

  Ref<WaypointContainer> waypoints_;
  float maxSpeed_ = 100;
  bool limitSpeed_ = false;
  float lookAhead_ = 7;          // metres, plus half a second of travel
  float cornerSlowdown_ = 0.6f;  // share of speed given up for a right-angle bend ahead
  float skill_ = 1;
  // Sideways pull (m/s²) dared in a bend per unit of tyre grip; 0 takes bends by their angle alone.
  float cornering_ = 0;
  float roadHalfWidth_ = 7;  // metres either side of the path the road allows
  int target_ = -1;
  Vector3 steerPoint_;
  StuckRecovery stuck_;
  TrafficAvoidance traffic_;
  TrafficView view_;
  SiblingBehaviour<VehicleController> controller_;
};

}  // namespace ragdash::platform
