#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math/Vector3.h"
#include "platform/window/MeshRenderer.h"

namespace ragdash::platform {

// Triangles of a primitive shape centred on the origin, with outward normals.
struct PrimitiveMesh {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<std::uint32_t> indices;

  // Unit shapes: a box and a plane of edge 1, a sphere of diameter 1, a cylinder of diameter and
  // height 1 along y. A capsule has diameter 1 and total height `capsuleHeight` (at least 1),
  // so its round ends stay round whatever its length. Round shapes come in `kDetailLevels`
  // levels of detail, 0 the finest.
  static constexpr int kDetailLevels = 3;
  static PrimitiveMesh Build(MeshKind kind, float capsuleHeight = 2, int detail = 0);
};

}  // namespace ragdash::platform
