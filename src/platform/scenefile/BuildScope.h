#pragma once

// What building a scene file's objects shares: the templates a file can name, the templates met
// while loading a scene (each checked once), and one build's scope (where references look, the
// behaviours' ids, the references waiting for the build to finish).
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scenefile/JsonObjectTemplate.h"
#include "platform/scenefile/SceneFileError.h"
#include "platform/scenefile/SceneFileText.h"

namespace ragdash::platform {

class Behaviour;
class Scene;
class SceneObject;

namespace scenefile {
class TemplateLibrary;
}

struct JsonObjectTemplate::Source {
  std::shared_ptr<const scenefile::Document> document;
  const scenefile::Json* node = nullptr;  // the root object's description inside `document`
  std::string place;           // its JSON path: "templates.Row", or "" for a template file
  std::shared_ptr<scenefile::TemplateLibrary> library;
};

namespace scenefile {

using Source = JsonObjectTemplate::Source;

// The templates one scene file (or one template file) can name: its own, then template files.
class TemplateLibrary : public std::enable_shared_from_this<TemplateLibrary> {
 public:
  TemplateLibrary(std::shared_ptr<const Document> scene, std::string assetsDir)
      : scene_(std::move(scene)), assetsDir_(std::move(assetsDir)) {}

  const std::string& AssetsDir() const { return assetsDir_; }

  // Throws naming `file`/`place` (where the name was used) when there is no such template.
  std::shared_ptr<const Source> Find(const std::string& name, const std::string& file, const std::string& place);

  std::shared_ptr<const Source> Make(std::shared_ptr<const Document> doc, const Json* node, std::string place);

 private:
  std::shared_ptr<const Document> scene_;
  std::string assetsDir_;
  std::map<std::string, std::shared_ptr<const Document>> files_;
};

// Templates met while loading a scene, each built once into a scratch scene to show its faults.
struct TemplateCheck {
  Scene& lookupScene;
  std::vector<std::pair<std::string, std::shared_ptr<const Source>>> queue;
  std::set<const Json*> done;
};

// What one build (a scene file, or one template copy) shares: where references look, the ids
// given to behaviours, and the references waiting for the build to finish.
struct BuildScope {
  BuildScope(const std::string& file_, TemplateLibrary& library_, Scene& lookupScene_)
      : file(file_), library(library_), lookupScene(lookupScene_) {}

  const std::string& file;
  TemplateLibrary& library;
  Scene& lookupScene;                // absolute paths
  SceneObject* copyRoot = nullptr;   // "./" paths; only inside a template copy
  TemplateCheck* check = nullptr;    // set while loading a scene
  int depth = 0;                     // template instances around this build
  std::map<std::string, Behaviour*, std::less<>> ids;
  std::vector<std::function<void()>> pending;

  [[noreturn]] void Fail(const std::string& place, const std::string& problem) const {
    throw SceneFileError(file, place, problem);
  }

  void ResolveAll() {
    // Resolving never adds more, but keep it index-based in case it does.
    for (std::size_t i = 0; i < pending.size(); ++i) pending[i]();
    pending.clear();
  }

  // Children of `base` (nullptr: the scene's roots) named `name`, ignoring destroyed ones.
  std::vector<SceneObject*> Named(SceneObject* base, std::string_view name) const;

  SceneObject* FindPath(const std::string& path, const std::string& place) const;
  // The behaviour named by an id, or by an object path and optionally its type; `fits` tells
  // whether a candidate suits the field (without a type the first that fits wins).
  Behaviour* FindBehaviour(const std::string* id, const std::string& path, const std::string* type,
                           const std::string& place, const std::function<bool(Behaviour*)>& fits);

  // A checked `{"ref": ..., "behaviour": ...}` or `{"id": ...}`.
  Behaviour* FindBehaviour(const Json& reference, const std::string& place, const std::function<bool(Behaviour*)>& fits);
};

}  // namespace scenefile
}  // namespace ragdash::platform
