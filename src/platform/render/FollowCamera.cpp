/*
 * Trails one object and turns towards another, once each late frame. Position is eased first, so
 * the rotation is aimed from where the camera now stands. The side it trails on comes from a
 * nearby heading object, else from the target's motion, else from where the camera already is.
 */
#include "platform/render/FollowCamera.h"

#include <cmath>

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/MotionSource.h"

namespace ragdash::platform {

void FollowCamera::Describe(TypeBuilder<FollowCamera>& t) {
  t.Field("followTarget", &FollowCamera::followTarget_)
      .Field("lookAtTarget", &FollowCamera::lookAtTarget_)
      .Field("headingTarget", &FollowCamera::headingTarget_)
      .Field("distance", &FollowCamera::distance_)
      .Field("height", &FollowCamera::height_)
      .Field("followSpeed", &FollowCamera::followSpeed_)
      .Field("lookSpeed", &FollowCamera::lookSpeed_);
}

namespace {

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

// The motion the target shares: its own or the nearest ancestor's.
std::optional<Vector3> MotionOf(const SceneObject& object) {
  // A source that reports no velocity does not end the search; the parent is asked next.
  for (const SceneObject* o = &object; o; o = o->Parent())
    if (const auto* source = o->GetBehaviour<MotionSource>())
      if (auto velocity = source->CurrentVelocity()) return velocity;
  return std::nullopt;
}

}  // namespace

void FollowCamera::OnLateFrame() {
  float dt = Time().DeltaTime();
  Transform& self = GetTransform();
  // The first frame with a target starts where the camera belongs, not wherever it was authored.
  const bool snap = !placed_ && followTarget_.Get();
  if (SceneObject* follow = followTarget_.Get()) {
    Vector3 target = follow->GetTransform().Position();
    Vector3 back = Flat(self.Position() - target).Normalized();
    const SceneObject* car = headingTarget_.Get();
    // The heading object counts only while it is within reach of the target; farther off, the
    // target's own motion decides.
    if (car && Vector3::Distance(car->GetTransform().Position(), target) <= headingReach_) {
      back = Flat(car->GetTransform().Forward() * -1).Normalized();
    } else if (auto velocity = MotionOf(*follow)) {
      Vector3 motion = Flat(*velocity);
      // At a speed of 1 or less the camera keeps its present side, since a tiny velocity gives an
      // erratic direction.
      if (motion.Length() > 1) back = (motion * -1).Normalized();
    }
    // A unit vector has length 1, so anything under 0.5 means no horizontal direction was found,
    // as when the camera is straight above the target.
    if (back.Length() < 0.5f) back = Flat(follow->GetTransform().Forward() * -1).Normalized();
    if (back.Length() < 0.5f) back = {0, 0, -1};
    Vector3 wanted = target + back * distance_ + Vector3::Up() * height_;
    // The exponential makes easing independent of frame rate: speed 5 over 0.1 s covers about 39%
    // of the gap, in one frame or two.
    float k = snap ? 1 : 1 - std::exp(-followSpeed_ * dt);
    self.SetPosition(Vector3::Lerp(self.Position(), wanted, k));
    placed_ = true;
  }
  if (SceneObject* look = lookAtTarget_.Get()) {
    Vector3 towards = look->GetTransform().Position() - self.Position();
    if (towards.Length() > 1e-3f) {
      float k = snap ? 1 : 1 - std::exp(-lookSpeed_ * dt);
      self.SetRotation(Quaternion::Slerp(self.Rotation(), Quaternion::LookRotation(towards), k));
    }
  }
}

}  // namespace ragdash::platform
