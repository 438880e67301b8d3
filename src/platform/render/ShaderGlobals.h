#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/math/Vector4.h"

namespace ragdash::platform {

class Engine;

// Global shader values by name ("_LightDir"), an engine service read by the window backend.
class ShaderGlobals {
 public:
  static ShaderGlobals& Of(Engine& engine);

  void SetVector(std::string name, Vector4 value) { vectors_[std::move(name)] = value; }
  std::optional<Vector4> GetVector(std::string_view name) const;

 private:
  std::map<std::string, Vector4, std::less<>> vectors_;
};

}  // namespace ragdash::platform
