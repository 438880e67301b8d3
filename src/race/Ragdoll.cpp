/*
 * Switches a driver between one body on the car seat and a full ragdoll. AttachToSeat records the
 * pose, bodies and hips settings, then folds the limbs into the hips; OnPhysicsStep unfolds them
 * once the seat joint breaks, and Seat puts everything back. The folded_ flag guards both changes,
 * so repeating either does nothing.
 */
#include "race/Ragdoll.h"

#include "platform/physics/RigidBody.h"

namespace ragdash {

// Call it with the driver in the sitting pose: the local placements recorded here are the ones
// Seat returns to.
void Ragdoll::AttachToSeat(platform::RigidBody* carBody) {
  carBody_ = carBody;
  seated_.clear();
  const platform::Transform& root = GetTransform();
  seated_.push_back({&Object(), root.LocalPosition(), root.LocalRotation()});
  hipsBody_ = hips ? hips->GetBehaviour<platform::RigidBody>() : nullptr;
  limbs_.clear();
  for (platform::RigidBody* part : Object().GetBehavioursInChildren<platform::RigidBody>(true)) {
    const platform::Transform& t = part->GetTransform();
    seated_.push_back({&part->Object(), t.LocalPosition(), t.LocalRotation()});
    if (part != hipsBody_.Get()) limbs_.emplace_back(part);
  }
  // While folded the hips carry the limbs' mass and have sweeping off, so reading them then would
  // lose their own values.
  if (hipsBody_ && !folded_) {
    hipsMass_ = hipsBody_->Mass();
    hipsSwept_ = hipsBody_->ContinuousCollision();
  }
  if (platform::Joint* joint = seatAttachment.Get()) joint->SetConnectedBody(carBody);
  Fold();
}

void Ragdoll::Fold() {
  platform::RigidBody* hipsBody = hipsBody_.Get();
  // The folded_ test also keeps the limbs' mass from being added twice.
  if (folded_ || !hipsBody || !seatAttachment) return;
  float mass = hipsMass_;
  for (const auto& limb : limbs_) {
    if (!limb) continue;
    // The hips take over the weight of each limb switched off: hips of 15 with limbs of 10, 10 and
    // 5 become one body of 40.
    mass += limb->Mass();
    limb->SetEnabled(false);
  }
  hipsBody->SetMass(mass);
  // On the seat the driver goes where the car goes; only a thrown driver is swept.
  hipsBody->SetContinuousCollision(false);
  folded_ = true;
}

void Ragdoll::Unfold() {
  platform::RigidBody* hipsBody = hipsBody_.Get();
  if (!folded_ || !hipsBody) return;
  folded_ = false;
  // Each part leaves with the motion it had as a piece of the one body.
  const platform::Vector3 centre = hipsBody->GetTransform().TransformPoint(hipsBody->CenterOfMass());
  const platform::Vector3 velocity = hipsBody->Velocity();
  const platform::Vector3 spin = hipsBody->AngularVelocity();
  hipsBody->SetMass(hipsMass_);
  hipsBody->SetContinuousCollision(hipsSwept_);
  for (const auto& limb : limbs_) {
    if (!limb) continue;
    const platform::Vector3 at = limb->GetTransform().TransformPoint(limb->CenterOfMass()) - centre;
    // A limb away from the centre also gets the speed of the turn: at 2 radians a second and 0.5
    // from the axis, that adds 1 to its speed.
    limb->SetVelocity(velocity + platform::Vector3::Cross(spin, at));
    limb->SetAngularVelocity(spin);
    limb->SetEnabled(true);
  }
}

bool Ragdoll::IsSeated() const {
  const platform::Joint* joint = seatAttachment.Get();
  return folded_ && !(joint && joint->IsBroken());
}

void Ragdoll::OnPhysicsStep() {
  if (folded_ && seatAttachment && seatAttachment->IsBroken()) Unfold();
}

void Ragdoll::Seat() {
  // The pose comes back first, because MatchCarMotion works out each part's velocity from its
  // position.
  for (const Placement& p : seated_) {
    if (!p.object) continue;
    p.object->GetTransform().SetLocalPosition(p.localPosition);
    p.object->GetTransform().SetLocalRotation(p.localRotation);
  }
  Fold();
  MatchCarMotion();
  // Reattached last, when pose and motion already agree with the car, so the joint does not take
  // up a sudden difference.
  if (platform::Joint* joint = seatAttachment.Get(); joint && joint->IsBroken()) joint->Reattach();
}

void Ragdoll::MatchCarMotion() {
  platform::RigidBody* car = carBody_.Get();
  if (!car) return;
  const platform::Transform& carTransform = car->GetTransform();
  const platform::Vector3 centre = carTransform.TransformPoint(car->CenterOfMass());
  const platform::Vector3 velocity = car->Velocity();
  const platform::Vector3 spin = car->AngularVelocity();
  // Parts that kept the motion they had when switched off, or lay still on the grass, would
  // pull on the seat joint with the whole difference at once and break it.
  parts_.clear();
  Object().CollectBehavioursInChildren(parts_, true);
  for (platform::RigidBody* part : parts_) {
    const platform::Vector3 at = part->GetTransform().Position() - centre;
    part->SetVelocity(velocity + platform::Vector3::Cross(spin, at));
    part->SetAngularVelocity(spin);
  }
  // Emptied after use so no raw pointers to parts outlive this call; the vector is a member and
  // can keep its storage.
  parts_.clear();
}

}  // namespace ragdash
