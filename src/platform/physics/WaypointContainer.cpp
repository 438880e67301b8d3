#include "platform/physics/WaypointContainer.h"

#include "platform/core/SceneObject.h"

namespace ragdash::platform {

std::vector<Vector3> WaypointContainer::Points() const {
  std::vector<Vector3> points;
  for (SceneObject* child : Object().Children()) points.push_back(child->GetTransform().Position());
  return points;
}

}  // namespace ragdash::platform
