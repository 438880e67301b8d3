#include "race/Ragdoll.h"

#include "platform/physics/RigidBody.h"

namespace ragdash {

void Ragdoll::AttachToSeat(platform::RigidBody* carBody) {
  carBody_ = carBody;
  seated_.clear();
  const platform::Transform& root = GetTransform();
  seated_.push_back({&Object(), root.LocalPosition(), root.LocalRotation()});
  for (platform::RigidBody* part : Object().GetBehavioursInChildren<platform::RigidBody>(true)) {
    const platform::Transform& t = part->GetTransform();
    seated_.push_back({&part->Object(), t.LocalPosition(), t.LocalRotation()});
  }
  if (platform::Joint* joint = seatAttachment.Get()) joint->SetConnectedBody(carBody);
}

void Ragdoll::Seat() {
  for (const Placement& p : seated_) {
    if (!p.object) continue;
    p.object->GetTransform().SetLocalPosition(p.localPosition);
    p.object->GetTransform().SetLocalRotation(p.localRotation);
  }
  MatchCarMotion();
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
  for (platform::RigidBody* part : Object().GetBehavioursInChildren<platform::RigidBody>(true)) {
    const platform::Vector3 at = part->GetTransform().Position() - centre;
    part->SetVelocity(velocity + platform::Vector3::Cross(spin, at));
    part->SetAngularVelocity(spin);
  }
}

}  // namespace ragdash
