#include "platform/physics/WaypointContainer.h"

#include "platform/core/scene/SceneObject.h"

namespace ragdash::platform {

const std::vector<Vector3>& WaypointContainer::Points() const {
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
  if (same && live == seen_.size()) return points_;
  points_.clear();
  seen_.clear();
  for (std::size_t i = 0; i < path.ChildCount(); ++i) {
    const SceneObject* child = path.Child(i);
    if (child->IsDestroyed()) continue;
    points_.push_back(child->GetTransform().Position());
    seen_.push_back({child, child->GetTransform().PoseRevision()});
  }
  return points_;
}

}  // namespace ragdash::platform
