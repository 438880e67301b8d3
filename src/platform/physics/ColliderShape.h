#pragma once

#include <vector>

#include "platform/core/math/Vector3.h"

namespace ragdash::platform {

enum class ColliderShapeKind { Box, Sphere, Capsule, ConvexHull, TriangleMesh };

// What a collider's shape is, in its object's local units before the object's scale.
struct ColliderShape {
  ColliderShapeKind kind = ColliderShapeKind::Box;
  Vector3 size = Vector3::One();  // box: full edge lengths
  float radius = 0.5f;            // sphere, capsule
  float height = 2;               // capsule: total height along local y, caps included
  std::vector<Vector3> points;    // convex hull points; triangle mesh vertices
  std::vector<int> indices;       // triangle mesh: three vertex indices per triangle
};

}  // namespace ragdash::platform
