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
    // The connected body's frame is where the object's frame is at the middle of the cone.
    btTransform middle = world;
    if (joint.Kind() == JointKind::Ball) middle.setRotation(ToBt(t.Rotation() * joint.coneCentre_) * local);
    btTransform frameB = b ? b->getWorldTransform().inverse() * middle : middle;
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
  // Where the stops start pushing back: the soft share of the way is left to the push.
  const float firm = 1 - std::clamp(joint.softness_, 0.0f, 0.9f);
  switch (joint.Kind()) {
    case JointKind::Fixed:
      j.constraint = std::make_unique<btFixedConstraint>(*a, other, j.frameA, j.frameB);
      break;
    case JointKind::Hinge: {
      auto hinge = std::make_unique<btHingeConstraint>(*a, other, j.frameA, j.frameB);
      hinge->setLimit(joint.lowerLimit_ * firm * kDegrees, joint.upperLimit_ * firm * kDegrees);
      j.constraint = std::move(hinge);
      break;
    }
    case JointKind::Ball: {
      auto cone = std::make_unique<btConeTwistConstraint>(*a, other, j.frameA, j.frameB);
      cone->setLimit(joint.swingLimit_ * kDegrees, joint.swingLimit_ * kDegrees, joint.twistLimit_ * kDegrees, firm);
      j.constraint = std::move(cone);
      break;
    }
  }
  if (joint.BreakForce() > 0)
    j.constraint->setBreakingImpulseThreshold(joint.BreakForce() * FrameTime::kFixedDeltaTime / PhysicsWorld::kSubSteps);
  j.constraint->setEnabled(!joint.broken_);
  // Joined bodies pass through each other; once the joint breaks they collide again.
  world->addConstraint(j.constraint.get(), !joint.broken_);
  j.a = a;
  j.b = b;
  j.dirty = false;
}

void PhysicsWorld::Impl::UpdateJoints() {
  for (auto& j : joints) {
    if (!j->constraint) continue;
    Joint& joint = *j->joint;
    if (!joint.broken_ && !j->constraint->isEnabled()) {
      joint.broken_ = true;
      SetJoinedBodiesCollide(*j, true);
    }
    if (joint.broken_ && joint.ReattachDistance() > 0) {
      btVector3 here = j->a->getWorldTransform() * j->frameA.getOrigin();
      btVector3 there = j->b ? j->b->getWorldTransform() * j->frameB.getOrigin() : j->frameB.getOrigin();
      if (here.distance(there) < joint.ReattachDistance()) Reattach(*j);
    }
  }
}

void PhysicsWorld::Impl::Reattach(JointRecord& j) {
  j.joint->broken_ = false;
  if (!j.constraint || j.constraint->isEnabled()) return;
  j.constraint->setEnabled(true);
  SetJoinedBodiesCollide(j, false);
}

// Bullet keeps joined bodies apart from each other's collisions for as long as the constraint
// is in the world with that asked of it, enabled or not: it goes in again as asked now.
void PhysicsWorld::Impl::SetJoinedBodiesCollide(JointRecord& j, bool collide) {
  world->removeConstraint(j.constraint.get());
  world->addConstraint(j.constraint.get(), !collide);
}

void PhysicsWorld::Impl::ProjectJointLimits() {
  projected.clear();
  for (auto& j : joints)
    if (j->constraint && j->constraint->isEnabled() && j->joint->Kind() != JointKind::Fixed &&
        !j->a->isStaticOrKinematicObject())
      projected.emplace_back(HierarchyDepth(j->joint->Object()), j.get());
  std::stable_sort(projected.begin(), projected.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (const auto& [depth, j] : projected) ProjectJointLimit(*j);
}

// Bullet's limits push back only once a limit is passed, so a limb swinging fast, or struck,
// goes past it within one step. Like the stops of a person's joints, the limit holds: the body
// is turned back to it about the anchor and turns on with its connected body.
void PhysicsWorld::Impl::ProjectJointLimit(JointRecord& j) {
  Joint& joint = *j.joint;
  constexpr float kDegrees = SIMD_PI / 180.0f;
  const btTransform parentFrame = j.b ? j.b->getWorldTransform() * j.frameB : j.frameB;
  const btTransform childFrame = j.a->getWorldTransform() * j.frameA;
  btQuaternion turn = parentFrame.getRotation().inverse() * childFrame.getRotation();
  if (turn.w() < 0) turn = -turn;
  btQuaternion held;
  if (joint.Kind() == JointKind::Hinge) {
    // About the frame's z axis alone, between the limits.
    const float angle = 2 * std::atan2(turn.z(), turn.w());
    const float kept = std::clamp(angle, joint.lowerLimit_ * kDegrees, joint.upperLimit_ * kDegrees);
    const bool offAxis = quatRotate(turn, btVector3(0, 0, 1)).z() < std::cos(0.5f * kDegrees);
    if (kept == angle && !offAxis) return;
    held = btQuaternion(btVector3(0, 0, 1), kept);
  } else {
    // Twist about the frame's x axis, and the swing of that axis, each within its limit.
    btQuaternion twist(turn.x(), 0, 0, turn.w());
    if (twist.length2() < SIMD_EPSILON) twist = btQuaternion::getIdentity();
    twist.normalize();
    const btQuaternion swing = turn * twist.inverse();
    const float twistAngle = 2 * std::atan2(twist.x(), twist.w());
    const float swingAngle = 2 * std::acos(std::clamp(static_cast<float>(std::fabs(swing.w())), 0.0f, 1.0f));
    const float twistKept = std::clamp(twistAngle, -joint.twistLimit_ * kDegrees, joint.twistLimit_ * kDegrees);
    const float swingKept = std::min(swingAngle, joint.swingLimit_ * kDegrees);
    if (twistKept == twistAngle && swingKept == swingAngle) return;
    btVector3 swingAxis(swing.x(), swing.y(), swing.z());
    if (swing.w() < 0) swingAxis = -swingAxis;
    const btQuaternion swingHeld =
        swingAxis.length2() > SIMD_EPSILON ? btQuaternion(swingAxis.normalized(), swingKept) : btQuaternion::getIdentity();
    held = swingHeld * btQuaternion(btVector3(1, 0, 0), twistKept);
  }
  const btQuaternion rotation = parentFrame.getRotation() * held * j.frameA.getRotation().inverse();
  const btTransform placed(rotation, childFrame.getOrigin() - quatRotate(rotation, j.frameA.getOrigin()));
  j.a->setWorldTransform(placed);
  j.a->setInterpolationWorldTransform(placed);
  PushOut(*j.a);
}

namespace {

// The deepest overlap of a body with what it collides with, and the move that ends it.
struct DeepestOverlap : btCollisionWorld::ContactResultCallback {
  DeepestOverlap(btCollisionObject& body, btOverlappingPairCache& pairs, btDispatcher& dispatcher)
      : me(body), pairs(pairs), dispatcher(dispatcher) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (other == &me || !ContactResultCallback::needsCollision(proxy)) return false;
    if (!pairs.needsBroadphaseCollision(proxy, me.getBroadphaseHandle())) return false;
    return dispatcher.needsCollision(&me, other) && dispatcher.needsResponse(&me, other);
  }
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (point.getDistance() < depth) {
      depth = point.getDistance();
      const btVector3 away = a->getCollisionObject() == &me ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
      move = away * -depth;
    }
    return 0;
  }
  btCollisionObject& me;
  btOverlappingPairCache& pairs;
  btDispatcher& dispatcher;
  btScalar depth = 0;
  btVector3 move{0, 0, 0};
};

}  // namespace

// A part turned back to its limit may be turned into what it lay against (the car under a leg,
// the ground): it is moved out again, as its contacts would have kept it out.
void PhysicsWorld::Impl::PushOut(btRigidBody& body) {
  constexpr btScalar kSlack = 0.005f;
  DeepestOverlap overlap(body, *broadphase.getOverlappingPairCache(), dispatcher);
  world->contactTest(&body, overlap);
  if (overlap.depth > -kSlack) return;
  btTransform moved = body.getWorldTransform();
  moved.setOrigin(moved.getOrigin() + overlap.move);
  body.setWorldTransform(moved);
  body.setInterpolationWorldTransform(moved);
}

}  // namespace ragdash::platform
