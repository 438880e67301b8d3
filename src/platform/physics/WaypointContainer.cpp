/*
 * Keeps the world positions of the live children and their bends, made again only on change.
 * Points compares the global change counts first, then each child's pose revision, and rebuilds
 * last; Bends relies on it to mark old measurements stale.
 */
#include "platform/physics/WaypointContainer.h"

#include <algorithm>

#include "platform/core/scene/SceneObject.h"

namespace ragdash::platform {

const std::vector<Vector3>& WaypointContainer::Points() const {
  const std::uint64_t placements = Transform::SceneChanges();
  const std::uint64_t objects = SceneObject::ObjectsMadeOrDestroyed();
  if (looked_ && placements == placementsAtLook_ && objects == objectsAtLook_) return points_;
  const SceneObject& path = Object();
  std::size_t live = 0;
  bool same = true;
  for (std::size_t i = 0; i < path.ChildCount() && same; ++i) {
    const SceneObject* child = path.Child(i);
    if (child->IsDestroyed()) continue;
    same = live < seen_.size() && seen_[live].child == child &&
           seen_[live].revision == child->GetTransform().PoseRevision();
    ++live;
  }
  // The count catches waypoints lost at the end: with four seen and the last destroyed, three
  // match but 3 differs from 4.
  if (!same || live != seen_.size()) {
    points_.clear();
    seen_.clear();
    bendsMeasured_ = false;
    for (std::size_t i = 0; i < path.ChildCount(); ++i) {
      const SceneObject* child = path.Child(i);
      if (child->IsDestroyed()) continue;
      points_.push_back(child->GetTransform().Position());
      seen_.push_back({child, child->GetTransform().PoseRevision()});
    }
  }
  // A pose composed afresh at each reading gets a new revision each time.
  looked_ = std::all_of(seen_.begin(), seen_.end(),
                        [](const Seen& s) { return s.child->GetTransform().PoseRevision() == s.revision; });
  placementsAtLook_ = placements;
  objectsAtLook_ = objects;
  return points_;
}

const PathBends& WaypointContainer::Bends() const {
  // Must come first: a rebuild in it clears bendsMeasured_, without which bends of the old points
  // would be returned.
  Points();
  if (!bendsMeasured_) {
    bends_ = MeasureBends(points_);
    bendsMeasured_ = true;
  }
  return bends_;
}

}  // namespace ragdash::platform
