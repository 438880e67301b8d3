/*
 * Keeps a collider's membership of the physics world in step with its life: enabling adds it,
 * disabling or destroying removes it, and changed settings take it out and back in. A non-null
 * world_ marks membership.
 */
#include "platform/physics/Collider.h"

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/physics/PhysicsWorld.h"

namespace ragdash::platform {

void Collider::Describe(TypeBuilder<Collider>& t) {
  t.Field("isTrigger", &Collider::isTrigger_)
      .Field("center", &Collider::center_)
      .Field("friction", &Collider::friction_)
      .Field("rollingFriction", &Collider::rollingFriction_);
}

Collider::~Collider() {
  if (world_) world_->Remove(*this);
}

void Collider::SetTrigger(bool trigger) {
  // Setting the same value again skips the costly rebuild.
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::SetCenter(Vector3 center) {
  center_ = center;
  ShapeChanged();
}

void Collider::SetFriction(float friction, float rollingFriction) {
  friction_ = friction;
  rollingFriction_ = rollingFriction;
  ShapeChanged();
}

RigidBody* Collider::AttachedBody() const { return world_ ? attachedBody_ : nullptr; }

void Collider::OnEnabled() {
  if (PhysicsWorld* world = PhysicsWorld::Of(GetEngine())) world->Add(*this);
}

void Collider::OnDisabled() {
  if (world_) world_->Remove(*this);
}

void Collider::ShapeChanged() {
  // Outside the world the new values are simply stored until OnEnabled adds the collider.
  if (!world_) return;
  // Re-entering the world rebuilds the shape and whatever body it belongs to.
  PhysicsWorld* world = world_;
  // The local pointer keeps the Add below independent of what Remove leaves in world_.
  world->Remove(*this);
  world->Add(*this);
}

}  // namespace ragdash::platform
