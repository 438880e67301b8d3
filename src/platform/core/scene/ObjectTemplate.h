#pragma once

#include <memory>
#include <string>

namespace ragdash::platform {

class SceneObject;
class Scene;

// A stored blueprint of scene objects. Instantiating it builds a fresh copy in a scene (under
// `parent` when given); hooks of the copy run once the whole copy is built.
class ObjectTemplate {
 public:
  virtual ~ObjectTemplate() = default;
  virtual const std::string& Name() const = 0;
  virtual SceneObject* Instantiate(Scene& scene, SceneObject* parent) const = 0;
};

using TemplateRef = std::shared_ptr<const ObjectTemplate>;

}  // namespace ragdash::platform
