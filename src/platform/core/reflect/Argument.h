#pragma once

#include <string>
#include <variant>

#include "platform/core/scene/Ref.h"

namespace ragdash::platform {

class SceneObject;

// The one argument a method called by name can take: none, an int, a float, a bool, a text or
// a scene object.
using Argument = std::variant<std::monostate, int, float, bool, std::string, Ref<SceneObject>>;

}  // namespace ragdash::platform
