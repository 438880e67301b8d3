#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash::platform {

// Moves its object (a camera) after a follow target, `distance` behind it and `height` above, and
// turns it to the look-at target; both smoothed, in the late per-frame step of scaled time, and
// placed at once on the first frame it has a target. Behind means behind the heading object's
// nose while the target rides with it (a car backing out of a wall keeps the camera behind it),
// else behind the target's motion when it moves, else where the camera already is.
class FollowCamera : public Behaviour {
 public:
  SceneObject* FollowTarget() const { return followTarget_.Get(); }
  void SetFollowTarget(SceneObject* target) { followTarget_ = target; }
  SceneObject* LookAtTarget() const { return lookAtTarget_.Get(); }
  void SetLookAtTarget(SceneObject* target) { lookAtTarget_ = target; }
  // The car the target rides in; the camera keeps behind its nose while the target is within
  // `headingReach` of it.
  SceneObject* HeadingTarget() const { return headingTarget_.Get(); }
  void SetHeadingTarget(SceneObject* car) { headingTarget_ = car; }
  float Distance() const { return distance_; }
  float Height() const { return height_; }
  void SetOffset(float distance, float height) {
    distance_ = distance;
    height_ = height;
  }

  static void Describe(TypeBuilder<FollowCamera>& t);

 protected:
  void OnLateFrame() override;

 private:
  Ref<SceneObject> followTarget_;
  Ref<SceneObject> lookAtTarget_;
  Ref<SceneObject> headingTarget_;
  float headingReach_ = 4;  // metres: farther, the target has left the car
  bool placed_ = false;
  float distance_ = 6;
  float height_ = 2.5f;
  float followSpeed_ = 4;  // per second: how fast the gap to the wanted place closes
  float lookSpeed_ = 8;
};

}  // namespace ragdash::platform
