#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/math/Vector3.h"
#include "platform/physics/ColliderShape.h"

namespace ragdash::platform {

class PhysicsWorld;
class RigidBody;

// A shape of its scene object for the physics world. It belongs to the nearest rigid body on its
// object or an ancestor; without one it is static. A trigger takes part in no collision response
// and tells the behaviours on its object when a contact with it begins. Colliders of inactive
// objects take no part. The physics layer is the object's layer.
class Collider : public Behaviour {
 public:
  ~Collider() override;

  bool IsTrigger() const { return isTrigger_; }
  // Takes effect from the next physics step.
  void SetTrigger(bool trigger);
  // Offset of the shape from the object's origin, in local units.
  Vector3 Center() const { return center_; }
  void SetCenter(Vector3 center);

  // How the surface holds what slides on it, and what rolls or tumbles over it (Bullet
  // multiplies two surfaces' friction; rolling resistance is each one's against the other's
  // friction). A body slides with the roughest of its solid colliders.
  float Friction() const { return friction_; }
  float RollingFriction() const { return rollingFriction_; }
  // Takes effect from the next physics step.
  void SetFriction(float friction, float rollingFriction);

  // The body this collider moves with, as of the last physics step (null: static).
  RigidBody* AttachedBody() const;
  virtual ColliderShape Shape() const = 0;

  static void Describe(TypeBuilder<Collider>& t);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  // Subclasses call this when their shape's measures change.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  bool isTrigger_ = false;
  Vector3 center_;
  float friction_ = 0.5f;  // Bullet's own
  float rollingFriction_ = 0;
  PhysicsWorld* world_ = nullptr;
  RigidBody* attachedBody_ = nullptr;
};

}  // namespace ragdash::platform
