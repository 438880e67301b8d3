/*
 * Keeps the engine's registry of shadows current as they join or leave, and hands out that shared
 * list by reference.
 */
#include "platform/window/BlobShadow.h"

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/BehaviourRegistry.h"
#include "platform/core/time/Engine.h"

namespace ragdash::platform {

void BlobShadow::Describe(TypeBuilder<BlobShadow>& t) {
  t.Field("width", &BlobShadow::width_).Field("length", &BlobShadow::length_);
}

const std::vector<BlobShadow*>& BlobShadow::AllEnabled(Engine& engine) {
  return engine.Registry<BlobShadow>().Members();
}

// AllEnabled relies on this call for its contents.
void BlobShadow::OnRegistration(bool joined) {
  GetEngine().Registry<BlobShadow>().JoinOrLeave(*this, joined);
}

}  // namespace ragdash::platform
