// The physics world's joints: built once both bodies are, broken by Bullet, put back in reach.
#include "platform/physics/PhysicsWorldImpl.h"

namespace ragdash::platform {

void PhysicsWorld::Impl::DestroyJoint(JointRecord& j) {
  if (!j.constraint) return;
  world->removeConstraint(j.constraint.get());
  j.constraint.reset();
  j.a = j.b = nullptr;
}

void PhysicsWorld::Impl::BuildJoint(JointRecord& j) {
  Joint& joint = *j.joint;
  RigidBody* own = joint.Object().GetBehaviour<RigidBody>();
  btRigidBody* a = BuiltBody(own);
  RigidBody* connected = joint.ConnectedBody();
  btRigidBody* b = BuiltBody(connected);
  if (!a || (connected && !b)) return;  // waits for its bodies
  if (!joint.framesSet_) {
    Vector3 axis = joint.Axis().Normalized();
    if (axis.Length() < 0.5f) axis = {1, 0, 0};
    // Bullet's hinge turns about the frame's z axis; its cone twists about the frame's x axis.
    btVector3 reference = joint.Kind() == JointKind::Hinge ? btVector3(0, 0, 1) : btVector3(1, 0, 0);
    btQuaternion local = shortestArcQuat(reference, ToBt(axis));
    const Transform& t = joint.Object().GetTransform();
    btTransform world(ToBt(t.Rotation()) * local, ToBt(t.TransformPoint(joint.Anchor())));
    btTransform frameA = a->getWorldTransform().inverse() * world;
    btTransform frameB = b ? b->getWorldTransform().inverse() * world : world;
    joint.framePositionA_ = FromBt(frameA.getOrigin());
    joint.frameRotationA_ = FromBt(frameA.getRotation());
    joint.framePositionB_ = FromBt(frameB.getOrigin());
    joint.frameRotationB_ = FromBt(frameB.getRotation());
    joint.framesSet_ = true;
  }
  j.frameA = btTransform(ToBt(joint.frameRotationA_), ToBt(joint.framePositionA_));
  j.frameB = btTransform(ToBt(joint.frameRotationB_), ToBt(joint.framePositionB_));
  btRigidBody& other = b ? *b : btTypedConstraint::getFixedBody();
  constexpr float kDegrees = SIMD_PI / 180.0f;
  switch (joint.Kind()) {
    case JointKind::Fixed:
      j.constraint = std::make_unique<btFixedConstraint>(*a, other, j.frameA, j.frameB);
      break;
    case JointKind::Hinge: {
      auto hinge = std::make_unique<btHingeConstraint>(*a, other, j.frameA, j.frameB);
      hinge->setLimit(joint.lowerLimit_ * kDegrees, joint.upperLimit_ * kDegrees);
      j.constraint = std::move(hinge);
      break;
    }
    case JointKind::Ball: {
      auto cone = std::make_unique<btConeTwistConstraint>(*a, other, j.frameA, j.frameB);
      cone->setLimit(joint.swingLimit_ * kDegrees, joint.swingLimit_ * kDegrees, joint.twistLimit_ * kDegrees);
      j.constraint = std::move(cone);
      break;
    }
  }
  if (joint.BreakForce() > 0)
    j.constraint->setBreakingImpulseThreshold(joint.BreakForce() * FrameTime::kFixedDeltaTime / PhysicsWorld::kSubSteps);
  j.constraint->setEnabled(!joint.broken_);
  world->addConstraint(j.constraint.get(), true);
  j.a = a;
  j.b = b;
  j.dirty = false;
}

void PhysicsWorld::Impl::UpdateJoints() {
  for (auto& j : joints) {
    if (!j->constraint) continue;
    Joint& joint = *j->joint;
    if (!joint.broken_ && !j->constraint->isEnabled()) joint.broken_ = true;
    if (joint.broken_ && joint.ReattachDistance() > 0) {
      btVector3 here = j->a->getWorldTransform() * j->frameA.getOrigin();
      btVector3 there = j->b ? j->b->getWorldTransform() * j->frameB.getOrigin() : j->frameB.getOrigin();
      if (here.distance(there) < joint.ReattachDistance()) Reattach(*j);
    }
  }
}

void PhysicsWorld::Impl::Reattach(JointRecord& j) {
  j.joint->broken_ = false;
  if (j.constraint) j.constraint->setEnabled(true);
}

}  // namespace ragdash::platform
