/*
 * Describes a sphere to the physics world by its radius, which is stored and handed out without
 * the object's scale applied.
 */
#pragma once

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/physics/Collider.h"

namespace ragdash::platform {

class SphereCollider : public Collider {
 public:
  float Radius() const { return radius_; }
  // The value is taken as given, zero and negative included; ShapeChanged comes after the store,
  // so that Shape already answers with the new radius.
  void SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
  }
  ColliderShape Shape() const override {
    ColliderShape shape;
    shape.kind = ColliderShapeKind::Sphere;
    shape.radius = radius_;
    return shape;
  }

  static void Describe(TypeBuilder<SphereCollider>& t) {
    t.Inherit<Collider>().Field("radius", &SphereCollider::radius_);
  }

 private:
  float radius_ = 0.5f;
};

}  // namespace ragdash::platform
