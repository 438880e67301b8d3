#pragma once

#include <string>

namespace ragdash {

// What the player's vehicle controller takes from the input hub each frame, in the package's
// keyboard control mode.
struct VehicleInputReading {
  float throttle = 0;  // the vertical axis as it is: negative while braking
  float brake = 0;     // the negated vertical axis, held to 0..1
  float steering = 0;  // the horizontal axis
};

// Reads the registered hub: throttle = GetAxis(verticalAxis), brake = clamp(-GetAxis(verticalAxis),
// 0, 1), steering = GetAxis(horizontalAxis). The axis names are the package's settings. All 0 while
// no hub is registered (a scene without one, or between scenes).
VehicleInputReading ReadVehicleInput(const std::string& verticalAxis = "Vertical",
                                     const std::string& horizontalAxis = "Horizontal");

}  // namespace ragdash
