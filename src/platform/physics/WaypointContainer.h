#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/math/Vector3.h"
#include "platform/physics/PathSteering.h"

namespace ragdash::platform {

// An ordered closed path for AI drivers: the world positions of its object's children, in order,
// the last joining the first. Every driver reads it every physics step, so the positions are
// kept and made again only when a waypoint moves, joins or leaves; while nothing in any scene
// has moved, come or gone since the last look, the waypoints are not even looked at.
class WaypointContainer : public Behaviour {
 public:
  const std::vector<Vector3>& Points() const;
  // MeasureBends of the points as Points() gives them now, kept with them.
  const PathBends& Bends() const;

  static void Describe(TypeBuilder<WaypointContainer>&) {}

 private:
  struct Seen {
    const SceneObject* child;
    std::uint64_t revision;
  };
  mutable std::vector<Vector3> points_;
  mutable std::vector<Seen> seen_;
  mutable PathBends bends_;
  mutable bool bendsMeasured_ = false;  // of the points as they are
  // The scene's change counts at the last look; only kept while every waypoint's pose is kept
  // (one under an interface rectangle moves with the screen, which counts nothing).
  mutable bool looked_ = false;
  mutable std::uint64_t placementsAtLook_ = 0;
  mutable std::uint64_t objectsAtLook_ = 0;
};

}  // namespace ragdash::platform
