/*
 * Claims the shared instance while none is held, and sets a 60-frame target rate.
 */
#include "race/Globals.h"

#include "platform/core/time/Engine.h"

namespace ragdash {

platform::Ref<Globals> Globals::instance;

void Globals::OnCreate() {
  if (!instance) instance = this;
}

void Globals::OnFirstFrame() { GetEngine().Time().SetTargetFrameRate(60); }

}  // namespace ragdash
