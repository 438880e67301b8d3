/*
 * Starts one endless tween sequence per listed object on the first frame; nothing here runs per
 * frame afterwards.
 */
#include "ui/Movers.h"

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/tween/Tweens.h"

namespace ragdash {

void Movers::Describe(platform::TypeBuilder<Movers>& t) {
  t.Field("transformsToMove", &Movers::transformsToMove).Field("loopDuration", &Movers::loopDuration);
}

namespace Tweens = platform::Tweens;

void Movers::OnFirstFrame() {
  for (std::size_t i = 0; i < transformsToMove.size(); ++i) {
    // An empty slot is skipped but still counted, so direction follows the slot: even +20, odd
    // -20.
    if (platform::SceneObject* object = transformsToMove[i].Get())
      Bob(*object, i % 2 == 0 ? 20.0f : -20.0f, loopDuration);
  }
}

void Movers::Bob(platform::SceneObject& object, float distance, float duration) {
  platform::Vector3 home = object.GetTransform().LocalPosition();
  auto bob = Tweens::NewSequence();
  // With duration 3 this runs from 0 to 1.5 s and the return from 0.75 to 1.5 s, so a cycle lasts
  // 1.5 s.
  bob->Insert(0, Tweens::LocalMove(object, home + platform::Vector3{0, 0, distance}, duration * 0.5f));
  // Inserted later, so it is the one applied while both run.
  bob->Insert(duration * 0.25f, Tweens::LocalMove(object, home, duration * 0.25f));
  bob->SetLoops(-1, platform::LoopType::Restart);
}

}  // namespace ragdash
