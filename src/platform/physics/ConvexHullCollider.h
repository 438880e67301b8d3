#pragma once

#include <utility>
#include <vector>

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/physics/Collider.h"

namespace ragdash::platform {

// The convex hull of a set of local points (at least four, not all in one plane).
class ConvexHullCollider : public Collider {
 public:
  const std::vector<Vector3>& Points() const { return points_; }
  void SetPoints(std::vector<Vector3> points) {
    points_ = std::move(points);
    ShapeChanged();
  }
  ColliderShape Shape() const override {
    ColliderShape shape;
    shape.kind = ColliderShapeKind::ConvexHull;
    shape.points = points_;
    return shape;
  }

  static void Describe(TypeBuilder<ConvexHullCollider>& t) {
    t.Inherit<Collider>().Field("points", &ConvexHullCollider::points_);
  }

 private:
  std::vector<Vector3> points_;
};

}  // namespace ragdash::platform
