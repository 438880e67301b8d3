#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash::platform {

// Moves its object (a camera) after a follow target, `distance` behind it (behind its motion when
// it moves, else where the camera already is) and `height` above, and turns it to the look-at
// target; both smoothed, in the late per-frame step of scaled time.
class FollowCamera : public Behaviour {
 public:
  SceneObject* FollowTarget() const { return followTarget_.Get(); }
  void SetFollowTarget(SceneObject* target) { followTarget_ = target; }
  SceneObject* LookAtTarget() const { return lookAtTarget_.Get(); }
  void SetLookAtTarget(SceneObject* target) { lookAtTarget_ = target; }
  float Distance() const { return distance_; }
  float Height() const { return height_; }
  void SetOffset(float distance, float height) {
    distance_ = distance;
    height_ = height;
  }

  static void Describe(TypeBuilder<FollowCamera>& t) {
    t.Field("followTarget", &FollowCamera::followTarget_)
        .Field("lookAtTarget", &FollowCamera::lookAtTarget_)
        .Field("distance", &FollowCamera::distance_)
        .Field("height", &FollowCamera::height_)
        .Field("followSpeed", &FollowCamera::followSpeed_)
        .Field("lookSpeed", &FollowCamera::lookSpeed_);
  }

 protected:
  void OnLateFrame() override;

 private:
  Ref<SceneObject> followTarget_;
  Ref<SceneObject> lookAtTarget_;
  float distance_ = 6;
  float height_ = 2.5f;
  float followSpeed_ = 4;  // per second: how fast the gap to the wanted place closes
  float lookSpeed_ = 8;
};

}  // namespace ragdash::platform
