/*
 * Derives throttle, brake and steering from the hub's two driving axes.
 */
#include "input/hub/VehicleInputReading.h"

#include <algorithm>

#include "input/hub/MtInput.h"

namespace ragdash {

VehicleInputReading ReadVehicleInput(const std::string& verticalAxis, const std::string& horizontalAxis) {
  MtInput* hub = MtInput::Singleton();
  if (!hub) return {};
  VehicleInputReading reading;
  reading.throttle = hub->GetAxis(verticalAxis);
  // A vertical axis of -0.4 gives brake 0.4 beside throttle -0.4; at +1 the negated value is
  // clamped to brake 0.
  reading.brake = std::clamp(-hub->GetAxis(verticalAxis), 0.0f, 1.0f);
  reading.steering = hub->GetAxis(horizontalAxis);
  return reading;
}

}  // namespace ragdash
