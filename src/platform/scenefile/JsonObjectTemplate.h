#pragma once

#include <memory>
#include <string>

#include "platform/core/scene/ObjectTemplate.h"

namespace ragdash::platform {

// An object template authored in a scene file's "templates" or in its own template file.
// Instantiating it builds a fresh copy inside one build batch: references inside the copy
// ("./Label") point into this copy, other references are looked up in the target scene, and the
// copy's hooks run once all of it is built and resolved. A copy that cannot be completed (an
// outside reference that is not there) is destroyed again and SceneFileError is thrown.
class JsonObjectTemplate : public ObjectTemplate {
 public:
  // The parsed blueprint; made by SceneFileLoader.
  struct Source;

  JsonObjectTemplate(std::string name, std::shared_ptr<const Source> source);
  ~JsonObjectTemplate() override;

  const std::string& Name() const override { return name_; }
  SceneObject* Instantiate(Scene& scene, SceneObject* parent) const override;
  // The file it was read from (a scene file or a template file).
  const std::string& File() const;

 private:
  std::string name_;
  std::shared_ptr<const Source> source_;
};

}  // namespace ragdash::platform
