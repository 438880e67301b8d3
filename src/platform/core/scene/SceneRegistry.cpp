/*
 * Resolves a scene name to its builder: an added name wins over the fallback, adding it again
 * replaces it, and an unresolved name gives an empty builder.
 */
#include "platform/core/scene/SceneRegistry.h"

namespace ragdash::platform {

void SceneRegistry::Add(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }

SceneRegistry::Builder SceneRegistry::Find(std::string_view name) const {
  if (auto it = builders_.find(name); it != builders_.end()) return it->second;
  if (fallback_) return fallback_(name);
  return {};
}

}  // namespace ragdash::platform
