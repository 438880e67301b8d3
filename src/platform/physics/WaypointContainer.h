#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/Vector3.h"

namespace ragdash::platform {

// An ordered closed path for AI drivers: the world positions of its object's children, in order,
// the last joining the first.
class WaypointContainer : public Behaviour {
 public:
  std::vector<Vector3> Points() const;

  static void Describe(TypeBuilder<WaypointContainer>&) {}
};

}  // namespace ragdash::platform
