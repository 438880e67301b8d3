/*
 * Holds a body's settings and starting motion, and reaches the Bullet body through the world
 * whenever there is one. Changes to settings are stored and then flagged through Changed, leaving
 * Bullet's object untouched here, while velocity, force and impulse calls act on it at once and
 * wake it. Nothing here assigns world_: that is left to PhysicsWorld, a friend, so each use tests
 * it for null first.
 */
#include "platform/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

namespace ragdash::platform {

void RigidBody::Describe(TypeBuilder<RigidBody>& t) {
  t.Field("mass", &RigidBody::mass_)
      .Field("isKinematic", &RigidBody::kinematic_)
      .Field("useGravity", &RigidBody::useGravity_)
      .Field("centerOfMass", &RigidBody::centerOfMass_)
      .Field("linearDamping", &RigidBody::linearDamping_)
      .Field("angularDamping", &RigidBody::angularDamping_)
      .Field("continuousCollision", &RigidBody::continuousCollision_);
}

// The world's record holds a plain pointer to this body, so a body still registered has to be
// taken out before its memory goes.
RigidBody::~RigidBody() {
  if (world_) world_->Remove(*this);
}

// Unlike SetKinematic and SetUseGravity, this marks the body changed even when the value is the
// same.
void RigidBody::SetMass(float mass) {
  mass_ = mass;
  Changed();
}

void RigidBody::SetKinematic(bool kinematic) {
  if (kinematic_ == kinematic) return;
  kinematic_ = kinematic;
  Changed();
}

void RigidBody::SetUseGravity(bool use) {
  if (useGravity_ == use) return;
  useGravity_ = use;
  Changed();
}

void RigidBody::SetCenterOfMass(Vector3 offset) {
  centerOfMass_ = offset;
  Changed();
}

void RigidBody::SetContinuousCollision(bool on) {
  continuousCollision_ = on;
  Changed();
}

void RigidBody::SetDamping(float linear, float angular) {
  linearDamping_ = linear;
  angularDamping_ = angular;
  Changed();
}

// Bullet's value wins while there is a Bullet body; the pending one answers otherwise, so a
// velocity set before the body takes part reads back unchanged.
Vector3 RigidBody::Velocity() const {
  if (btRigidBody* rb = world_ ? world_->BulletBody(*this) : nullptr) return FromBt(rb->getLinearVelocity());
  return pendingVelocity_;
}

void RigidBody::SetVelocity(Vector3 velocity) {
  pendingVelocity_ = velocity;
  if (btRigidBody* rb = world_ ? world_->BulletBody(*this) : nullptr) {
    rb->setLinearVelocity(ToBt(velocity));
    // Bullet does not move a sleeping body, so without waking it the new velocity would have no
    // effect.
    rb->activate(true);
  }
}

Vector3 RigidBody::AngularVelocity() const {
  if (btRigidBody* rb = world_ ? world_->BulletBody(*this) : nullptr) return FromBt(rb->getAngularVelocity());
  return pendingAngularVelocity_;
}

void RigidBody::SetAngularVelocity(Vector3 velocity) {
  pendingAngularVelocity_ = velocity;
  if (btRigidBody* rb = world_ ? world_->BulletBody(*this) : nullptr) {
    rb->setAngularVelocity(ToBt(velocity));
    rb->activate(true);
  }
}

// With no Bullet body the force is dropped, not kept for later; an impulse is kept.
void RigidBody::AddForce(Vector3 force) {
  if (btRigidBody* rb = world_ ? world_->BulletBody(*this) : nullptr) {
    rb->applyCentralForce(ToBt(force));
    rb->activate(true);
  }
}

void RigidBody::AddImpulse(Vector3 impulse) {
  if (btRigidBody* rb = world_ ? world_->BulletBody(*this) : nullptr) {
    rb->applyCentralImpulse(ToBt(impulse));
    rb->activate(true);
  } else if (mass_ > 0) {
    // Velocity changes by impulse over mass: 10 newton seconds on 2 kg add 5 m/s. The test above
    // keeps a zero mass from dividing.
    pendingVelocity_ += impulse / mass_;
  }
}

bool RigidBody::IsSimulated() const { return world_ && world_->BulletBody(*this); }

std::optional<Vector3> RigidBody::CurrentVelocity() const {
  if (!IsSimulated()) return std::nullopt;
  return Velocity();
}

void RigidBody::OnEnabled() {
  if (PhysicsWorld* world = PhysicsWorld::Of(GetEngine())) world->Add(*this);
}

void RigidBody::OnDisabled() {
  if (world_) world_->Remove(*this);
}

void RigidBody::Changed() {
  if (!world_) return;
  world_->MarkBodyDirty(*this);
}

}  // namespace ragdash::platform
