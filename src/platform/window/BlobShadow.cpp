#include "platform/window/BlobShadow.h"

#include "platform/core/scene/BehaviourRegistry.h"
#include "platform/core/time/Engine.h"

namespace ragdash::platform {

const std::vector<BlobShadow*>& BlobShadow::AllEnabled(Engine& engine) {
  return engine.Registry<BlobShadow>().Members();
}

void BlobShadow::OnRegistration(bool joined) {
  GetEngine().Registry<BlobShadow>().JoinOrLeave(*this, joined);
}

}  // namespace ragdash::platform
