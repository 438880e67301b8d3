/*
 * Box measures for the physics world: a new size is stored first and then announced through
 * ShapeChanged, so a collider already in the world is rebuilt with it.
 */
#pragma once

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/physics/Collider.h"

namespace ragdash::platform {

// A box of `size` edge lengths around the collider's centre.
class BoxCollider : public Collider {
 public:
  Vector3 Size() const { return size_; }
  void SetSize(Vector3 size) {
    size_ = size;
    ShapeChanged();
  }
  ColliderShape Shape() const override {
    ColliderShape shape;
    shape.kind = ColliderShapeKind::Box;
    shape.size = size_;
    return shape;
  }

  static void Describe(TypeBuilder<BoxCollider>& t) { t.Inherit<Collider>().Field("size", &BoxCollider::size_); }

 private:
  // One unit along each edge until set.
  Vector3 size_ = Vector3::One();
};

}  // namespace ragdash::platform
