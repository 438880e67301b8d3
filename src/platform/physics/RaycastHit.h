/*
 * Plain result value of a raycast; the collider is borrowed, not owned.
 */
#pragma once

#include "platform/core/math/Vector3.h"

namespace ragdash::platform {

class Collider;

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;
};

}  // namespace ragdash::platform
