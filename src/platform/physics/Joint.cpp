/*
 * Manages a joint's place in the physics world and when its held placement is forgotten. Setters
 * here store their value and go through Changed, which drops that placement, while disabling and
 * Reattach leave it as it is.
 */
#include "platform/physics/Joint.h"

#include "platform/physics/PhysicsWorld.h"

namespace ragdash::platform {

Joint::~Joint() {
  if (world_) world_->Remove(*this);
}

void Joint::SetKind(JointKind kind) {
  kind_ = kind;
  Changed();
}

void Joint::SetConnectedBody(RigidBody* body) {
  connectedBody_ = body;
  Changed();
}

void Joint::SetAnchor(Vector3 anchor) {
  anchor_ = anchor;
  Changed();
}

void Joint::SetAxis(Vector3 axis) {
  axis_ = axis;
  Changed();
}

void Joint::SetHingeLimits(float lowerDegrees, float upperDegrees) {
  lowerLimit_ = lowerDegrees;
  upperLimit_ = upperDegrees;
  Changed();
}

void Joint::SetBallLimits(float swingDegrees, float twistDegrees) {
  swingLimit_ = swingDegrees;
  twistLimit_ = twistDegrees;
  Changed();
}

void Joint::SetConeCentre(Quaternion centre) {
  coneCentre_ = centre;
  Changed();
}

void Joint::SetSoftness(float softness) {
  softness_ = softness;
  Changed();
}

// Even this change re-forms the joint, so bodies that have swung away from their first placement
// are held from where they are now.
void Joint::SetBreakForce(float force) {
  breakForce_ = force;
  Changed();
}

void Joint::Reattach() {
  broken_ = false;
  if (world_) world_->ReattachJoint(*this);
}

void Joint::OnEnabled() {
  if (PhysicsWorld* world = PhysicsWorld::Of(GetEngine())) world->Add(*this);
}

void Joint::OnDisabled() {
  if (world_) world_->Remove(*this);
}

void Joint::Changed() {
  // Cleared before the world check, so a joint changed while disabled also takes a new placement
  // when it is next added.
  framesSet_ = false;
  if (!world_) return;
  // A changed joint forms afresh from the bodies' present placement.
  PhysicsWorld* world = world_;
  world->Remove(*this);
  world->Add(*this);
}

}  // namespace ragdash::platform
