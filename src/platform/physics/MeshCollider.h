#pragma once

#include <utility>
#include <vector>

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/physics/Collider.h"

namespace ragdash::platform {

// A static triangle mesh (track surfaces): vertices and three indices per triangle. It only
// collides as static geometry or as a trigger; a rigid body ignores it.
class MeshCollider : public Collider {
 public:
  const std::vector<Vector3>& Vertices() const { return vertices_; }
  const std::vector<int>& Indices() const { return indices_; }
  void SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    ShapeChanged();
  }
  ColliderShape Shape() const override {
    ColliderShape shape;
    shape.kind = ColliderShapeKind::TriangleMesh;
    shape.points = vertices_;
    shape.indices = indices_;
    return shape;
  }

  static void Describe(TypeBuilder<MeshCollider>& t) {
    t.Inherit<Collider>().Field("vertices", &MeshCollider::vertices_).Field("indices", &MeshCollider::indices_);
  }

 private:
  std::vector<Vector3> vertices_;
  std::vector<int> indices_;
};

}  // namespace ragdash::platform
