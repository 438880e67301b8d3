#include "race/SmartCollider.h"

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/Task.h"
#include "race/Globals.h"

namespace ragdash {

void SmartCollider::Describe(platform::TypeBuilder<SmartCollider>& t) {
  t.Field("distanceToEnable", &SmartCollider::distanceToEnable);
}

void SmartCollider::OnFirstFrame() {
  collider = Object().GetBehaviour<platform::Collider>();
  collider->SetTrigger(true);
  StartTask(SlowUpdate());
}

platform::Task SmartCollider::SlowUpdate() {
  for (;;) {
    float d = platform::Vector3::Distance(GetTransform().Position(),
                                          Globals::instance->playerTransform->GetTransform().Position());
    // Near and seen: solid; decided in one change so the collider is not rebuilt twice.
    collider->SetTrigger(!(d < distanceToEnable && visible));
    co_await platform::WaitSeconds(0.4f);
  }
}

}  // namespace ragdash
