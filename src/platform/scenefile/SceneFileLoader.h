#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/scene/SceneRegistry.h"
#include "platform/scenefile/JsonObjectTemplate.h"

namespace ragdash::platform {

class Scene;
class SceneObject;

// Builds scenes and object templates from JSON files (format: README.md beside this file),
// creating behaviours and setting their fields through TypeRegistry::Global(). Every problem
// throws SceneFileError naming the file, the JSON path and what is wrong. References resolve
// after the whole scene is built, before any hook runs, and every template the scene uses is
// built once into a scratch scene so its faults show at load time too.
//
// Load into a scene only through Engine::LoadSceneNow or the scene registry (FileBuilder):
// a throwing builder there discards the new scene, so a broken file never leaves half a scene.
class SceneFileLoader {
 public:
  // `assetsDir` holds templates/<name>.json and the files asset paths name; empty: only a
  // scene's own templates are known and asset paths are not checked for existence.
  explicit SceneFileLoader(std::string assetsDir = {});

  const std::string& AssetsDirectory() const { return assetsDir_; }

  // Builds the scene file at `path` into `scene`, inside a build batch.
  void LoadFile(const std::string& path, Scene& scene) const;
  // The same for JSON text; `fileName` names it in errors.
  void LoadText(std::string_view text, const std::string& fileName, Scene& scene) const;
  // A scene registry builder that reads the file afresh on every load.
  SceneRegistry::Builder FileBuilder(std::string path) const;

  // A template from its own file (one object description); its root is named `name` unless it
  // names itself. Faults inside it show when it is instantiated.
  std::shared_ptr<const JsonObjectTemplate> LoadTemplateFile(const std::string& path, const std::string& name) const;
  std::shared_ptr<const JsonObjectTemplate> LoadTemplateText(std::string_view text, const std::string& fileName,
                                                             const std::string& name) const;

 private:
  friend class JsonObjectTemplate;
  static SceneObject* Instantiate(const JsonObjectTemplate::Source& source, const std::string& name, Scene& scene,
                                  SceneObject* parent);
  static const std::string& FileOf(const JsonObjectTemplate::Source& source);

  std::string assetsDir_;
};

}  // namespace ragdash::platform
