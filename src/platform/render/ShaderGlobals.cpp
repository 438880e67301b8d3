/*
 * Creates the engine's table of named shader vectors on first request and looks values up in it.
 */
#include "platform/render/ShaderGlobals.h"

#include <memory>

#include "platform/core/time/Engine.h"

namespace ragdash::platform {

ShaderGlobals& ShaderGlobals::Of(Engine& engine) {
  if (auto* globals = engine.Service<ShaderGlobals>()) return *globals;
  auto globals = std::make_shared<ShaderGlobals>();
  engine.SetService<ShaderGlobals>(globals);
  return *globals;
}

// An unset name gives nullopt, which keeps it distinct from a stored zero vector.
std::optional<Vector4> ShaderGlobals::GetVector(std::string_view name) const {
  auto it = vectors_.find(name);
  if (it == vectors_.end()) return std::nullopt;
  return it->second;
}

}  // namespace ragdash::platform
