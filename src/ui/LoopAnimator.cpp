#include "ui/LoopAnimator.h"

#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/Task.h"
#include "platform/core/tween/Tweens.h"

namespace ragdash {

namespace Tweens = platform::Tweens;

platform::Task LoopAnimator::LoopAnimate(platform::Transform& target, float delay) {
  platform::Ref<platform::SceneObject> object(&target.Owner());
  // A wait always lasts into a later frame, so no delay means no wait at all.
  if (delay > 0) co_await platform::WaitRealSeconds(delay);
  if (!object) co_return;
  auto pulse = Tweens::NewSequence();
  pulse->Insert(0, Tweens::Scale(*object, 1.07f, 0.5f));
  pulse->Insert(0.5f, Tweens::Scale(*object, 1.0f, 0.5f));
  pulse->SetLoops(-1, platform::LoopType::Restart);
}

void LoopAnimator::LoopAnimateObject(platform::Transform& target, float delay) {
  StartTask(LoopAnimate(target, delay));
}

}  // namespace ragdash
