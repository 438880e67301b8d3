#pragma once

#include <optional>

#include "platform/core/math/Vector3.h"

namespace ragdash::platform {

// A behaviour that moves its object by a motion of its own (a simulated body), as seen by those
// that follow the object without knowing what moves it (the follow camera).
class MotionSource {
 public:
  // World-space velocity; none while it does not move the object.
  virtual std::optional<Vector3> CurrentVelocity() const = 0;

 protected:
  ~MotionSource() = default;
};

}  // namespace ragdash::platform
