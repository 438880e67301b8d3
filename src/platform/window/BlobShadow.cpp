#include "platform/window/BlobShadow.h"

#include "platform/core/time/Engine.h"

namespace ragdash::platform {

const std::vector<BlobShadow*>& BlobShadow::AllEnabled(Engine& engine) {
  return engine.Registry<BlobShadow>().Members();
}

void BlobShadow::OnRegistration(bool joined) {
  auto& registry = GetEngine().Registry<BlobShadow>();
  if (joined) registry.Join(*this);
  else registry.Leave(*this);
}

}  // namespace ragdash::platform
