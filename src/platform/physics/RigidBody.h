#pragma once

#include "platform/core/math/Vector3.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/MotionSource.h"

namespace ragdash::platform {

class PhysicsWorld;

// Makes its scene object a simulated body: its shape is made of the solid colliders on the
// object and its descendants (up to the next body). The simulation owns the object's world
// placement; placing the object (or an ancestor) from code moves the body there, keeping its
// motion. A kinematic body follows its object instead and pushes others.
class RigidBody : public Behaviour, public MotionSource {
 public:
  ~RigidBody() override;

  float Mass() const { return mass_; }
  void SetMass(float mass);
  bool IsKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);
  bool UsesGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  // Local offset of the centre of mass from the object's origin.
  Vector3 CenterOfMass() const { return centerOfMass_; }
  void SetCenterOfMass(Vector3 offset);
  float LinearDamping() const { return linearDamping_; }
  float AngularDamping() const { return angularDamping_; }
  void SetDamping(float linear, float angular);
  // A small body moving fast is swept along its way each step, so that it meets what it would
  // pass through between two steps.
  bool ContinuousCollision() const { return continuousCollision_; }
  void SetContinuousCollision(bool on);

  // World-space motion; before the body first takes part, the values it will start with.
  Vector3 Velocity() const;
  void SetVelocity(Vector3 velocity);
  Vector3 AngularVelocity() const;  // radians per second
  void SetAngularVelocity(Vector3 velocity);
  // Applied during the next physics step.
  void AddForce(Vector3 force);
  void AddImpulse(Vector3 impulse);
  // True while the body is simulated (its object active, a physics world installed).
  bool IsSimulated() const;
  // Its velocity while simulated, for those that follow it (the follow camera).
  std::optional<Vector3> CurrentVelocity() const override;

  static void Describe(TypeBuilder<RigidBody>& t);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class PhysicsWorld;
  void Changed();

  float mass_ = 1;
  bool kinematic_ = false;
  bool useGravity_ = true;
  Vector3 centerOfMass_;
  float linearDamping_ = 0;
  float angularDamping_ = 0.05f;
  bool continuousCollision_ = false;
  Vector3 pendingVelocity_;
  Vector3 pendingAngularVelocity_;
  PhysicsWorld* world_ = nullptr;
  void* handle_ = nullptr;  // the world's record of this body
};

}  // namespace ragdash::platform
