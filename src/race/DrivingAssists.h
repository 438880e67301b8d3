#pragma once

#include "input/hub/VehicleInputReading.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WaypointContainer.h"

namespace ragdash {

class Vehicle;

// The player's driving aids, on the player's car, applied to what its controller reads from the
// input hub (Assisted). Auto-accelerate holds the throttle unless the player brakes; not on the
// start line, where the player's own gas decides the start. The steering assist blends the
// steering that follows the racing line (the AI drivers' waypoint path) into the player's: the
// smaller the player's own steering the more, none from `firmSteering` on, none below
// `minimumSpeed` or while the line lies behind the car. Neither once the driver is thrown out: an
// empty car does not drive on by itself (to the line, or a time trial's best lap). Both as saved (DataManager) when the race
// starts, auto-accelerate for the control scheme the hub steers with. The autopilot switches the
// behaviour off unless asked to drive with the aids.
class DrivingAssists : public platform::Behaviour {
 public:
  static platform::Ref<DrivingAssists> instance;

  // Default: the controller on its own object, the path of Globals' waypoints container.
  platform::Ref<platform::VehicleController> car;
  platform::Ref<platform::WaypointContainer> path;
  // Share of the way from the player's steering to the line's, with the player's hands off.
  float lightStrength = 0.35f;
  float strongStrength = 0.7f;
  float firmSteering = 0.5f;
  float minimumSpeed = 8;  // km/h

  // Read from the saved settings on the first frame; a test may set them.
  bool autoAccelerateUnderTilt = false;
  bool autoAccelerateUnderButtons = false;
  float steeringStrength = 0;  // 0 off .. 1 the line's steering alone

  // The reading with the aids applied, as they stand for the hub's control scheme.
  VehicleInputReading Apply(VehicleInputReading reading);
  // The registered aids applied to `reading`, or the reading as it is while none is live and
  // enabled: what the player's car drives on.
  static VehicleInputReading Assisted(VehicleInputReading reading);

  static void Describe(platform::TypeBuilder<DrivingAssists>& t) {
    t.Field("car", &DrivingAssists::car)
        .Field("path", &DrivingAssists::path)
        .Field("lightStrength", &DrivingAssists::lightStrength)
        .Field("strongStrength", &DrivingAssists::strongStrength)
        .Field("firmSteering", &DrivingAssists::firmSteering)
        .Field("minimumSpeed", &DrivingAssists::minimumSpeed);
  }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  bool AutoAccelerating() const;
  float SteerTowardsTheLine(float steering);

  int target_ = -1;
  platform::Ref<Vehicle> vehicle_;  // the car's own, whose driver the aids drive for
};

}  // namespace ragdash
