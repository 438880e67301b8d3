#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/math/Vector3.h"
#include "platform/physics/PathSteering.h"
#include "platform/physics/TrafficView.h"

namespace ragdash::platform {
class InputState;
class VehicleController;
class WaypointContainer;
}  // namespace ragdash::platform

namespace ragdash::app {

// The autopilot's hands: every physics step, before the player's car reads its input, it works
// out throttle and steering along the race's waypoint path and puts them where the player's
// controls put theirs: the input hub's "Vertical" and "Horizontal" under on-screen buttons, the
// device's tilt under the accelerometer, the device's named axes while the hub passes them
// through. The car stays under player control.
//
// In crash mode it follows the path flat out until it goes `crashSpeed` on a straight, then
// turns hard off the road and straightens towards the barrier; a blow that leaves the driver
// seated sends it back to the road for another go, turning the other way.
class HubDriver : public platform::Behaviour {
 public:
  platform::Ref<platform::VehicleController> car;
  platform::Ref<platform::WaypointContainer> path;
  // The headless device whose tilt and axes it sets; without one only the hub's stored axes.
  platform::InputState* device = nullptr;
  platform::PathDriving driving;
  // Sideways pull (m/s²) dared in a bend per unit of the car's tyre grip; 0: bends by angle alone.
  float cornering = 0;
  // Metres either side of the path the road allows; with it, cars in the way are passed or
  // followed as the opponents do.
  float roadHalfWidth = 0;
  bool crash = false;
  float crashSpeed = 60;         // km/h before turning off the road
  float crashTurnDegrees = 60;   // heading change before straightening at the barrier

  // Lets go of the pedals and the wheel from the next step on.
  void Release();
  bool Released() const { return released_; }
  // Crash mode: the speed (km/h) at which it last turned off the road; negative before.
  float TurnedAtSpeed() const { return turnedAtSpeed_; }
  // Crash mode: the turns off the road that came back to the road.
  int Attempts() const { return attempts_; }

 protected:
  void OnPhysicsStep() override;

 private:
  void Feed(float vertical, float horizontal);

  int target_ = -1;
  platform::StuckRecovery stuck_;
  platform::TrafficAvoidance traffic_;
  platform::TrafficView view_;
  bool released_ = false;
  float turnedAtSpeed_ = -1;
  platform::Vector3 turnedFrom_;
  bool straightened_ = false;
  bool turning_ = false;
  bool turnRight_ = true;
  float turnSeconds_ = 0;
  int attempts_ = 0;
};

}  // namespace ragdash::app
