/*
 * Capsule measures for the physics world, handed over as a ColliderShape; each setter stores its
 * value before calling ShapeChanged, so changing both on a live collider rebuilds it twice.
 */
#pragma once

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/physics/Collider.h"

namespace ragdash::platform {

// A capsule along the object's local y axis; `height` is the whole length, caps included.
class CapsuleCollider : public Collider {
 public:
  float Radius() const { return radius_; }
  float Height() const { return height_; }
  void SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
  }
  void SetHeight(float height) {
    height_ = height;
    ShapeChanged();
  }
  ColliderShape Shape() const override {
    ColliderShape shape;
    shape.kind = ColliderShapeKind::Capsule;
    shape.radius = radius_;
    shape.height = height_;
    return shape;
  }

  static void Describe(TypeBuilder<CapsuleCollider>& t) {
    t.Inherit<Collider>().Field("radius", &CapsuleCollider::radius_).Field("height", &CapsuleCollider::height_);
  }

 private:
  float radius_ = 0.5f;
  // With the default radius of 0.5 the two caps take 1 of this, leaving a straight middle of 1.
  float height_ = 2;
};

}  // namespace ragdash::platform
