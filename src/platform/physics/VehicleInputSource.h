#pragma once

#include <functional>
#include <utility>

namespace ragdash::platform {

// The player's pedals and steering as a vehicle controller takes them.
struct VehicleInput {
  float throttle = 0;  // -1..1; negative drives backwards once the car has stopped
  float brake = 0;     // 0..1
  float steering = 0;  // -1 (left) .. 1 (right)
};

// Where player-driven vehicle controllers read their input, set as an engine service by the
// game (the input hub's reading). Without one they read nothing.
class VehicleInputSource {
 public:
  explicit VehicleInputSource(std::function<VehicleInput()> read) : read_(std::move(read)) {}
  VehicleInput Read() const { return read_ ? read_() : VehicleInput{}; }

 private:
  std::function<VehicleInput()> read_;
};

}  // namespace ragdash::platform
