#pragma once

#include <string>

namespace ragdash::platform {

class Scene;
class SceneObject;

// A copy of what an object and its active children draw, at their places under it, and nothing
// else: no colliders, bodies or behaviours of the game. A ghost car is the car's body copied at
// a fraction of its opacity.
class LookCopy {
 public:
  // A new root object `name` in `scene`, placed where `source` is, drawn at `opacity` times the
  // source's opacity.
  static SceneObject* Make(Scene& scene, const SceneObject& source, float opacity, const std::string& name);
};

}  // namespace ragdash::platform
