/*
 * Turns the names in a scene file into templates, objects and behaviours, or throws an error that
 * names the file and the JSON place. Templates come from the scene document first and then from a
 * cache of template files. Object paths are walked one name at a time from the scene's roots or
 * from the root of the template copy being built. Behaviour lookups go by id, or walk a path first
 * and then choose among that object's behaviours. The ids and the objects must already exist when
 * a lookup runs, which is why references wait in the scope's pending list.
 */
#include "platform/scenefile/BuildScope.h"

#include <filesystem>

#include "platform/core/reflect/TypeRegistry.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Scene.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash::platform::scenefile {

// The scene's own templates win over a file of the same name. The name is checked first because it
// becomes part of a file path below.
std::shared_ptr<const Source> TemplateLibrary::Find(const std::string& name, const std::string& file, const std::string& place) {
  if (!IsPlainName(name)) throw SceneFileError(file, place, "\"" + name + "\" is not a template name");
  if (scene_ && scene_->root.contains("templates")) {
    const Json& templates = scene_->root["templates"];
    // The node pointer points into the scene document, so the document is handed over with it to
    // keep it alive.
    if (auto it = templates.find(name); it != templates.end())
      return Make(scene_, &*it, "templates." + name);
  }
  if (assetsDir_.empty())
    throw SceneFileError(file, place, "no template \"" + name + "\" in this file's templates");
  std::string path = (std::filesystem::path(assetsDir_) / "templates" / (name + ".json")).string();
  // Keyed by full path, so a template file is read once per library and later finds share the same
  // document.
  auto it = files_.find(path);
  if (it == files_.end()) {
    if (!std::filesystem::exists(path))
      throw SceneFileError(file, place, "no template \"" + name + "\": not in this file's templates and no file " + path);
    it = files_.emplace(path, ReadFile(path)).first;
  }
  return Make(it->second, &it->second->root, "");
}

// The source shares ownership of the document, which keeps `node` valid, and of this library.
// shared_from_this needs the library itself to be held by a shared_ptr, or it throws.
std::shared_ptr<const Source> TemplateLibrary::Make(std::shared_ptr<const Document> doc, const Json* node, std::string place) {
  auto source = std::make_shared<Source>();
  source->document = std::move(doc);
  source->node = node;
  source->place = std::move(place);
  source->library = shared_from_this();
  return source;
}

std::vector<SceneObject*> BuildScope::Named(SceneObject* base, std::string_view name) const {
  std::vector<SceneObject*> found;
  for (SceneObject* o : base ? base->Children() : lookupScene.Roots())
    if (o->Name() == name) found.push_back(o);
  return found;
}

// For "Car/Wheel" the first pass looks for "Car" among the roots, the second for "Wheel" among its
// children, and the missing slash ends the walk. "Car//Wheel" and "Car/" fail on their empty
// segment.
SceneObject* BuildScope::FindPath(const std::string& path, const std::string& place) const {
  SceneObject* base = nullptr;
  std::string_view rest = path;
  if (path == "." || path.starts_with("./")) {
    if (!copyRoot) Fail(place, "\"" + path + "\": paths starting with \"./\" are for references inside a template");
    base = copyRoot;
    rest = path == "." ? std::string_view() : std::string_view(path).substr(2);
    if (rest.empty()) return base;
  }
  if (rest.empty()) Fail(place, "an empty object path");
  std::string walked = base ? "." : "";
  while (true) {
    auto slash = rest.find('/');
    std::string_view segment = rest.substr(0, slash);
    if (segment.empty()) Fail(place, "\"" + path + "\" is not a valid object path");
    auto matches = Named(base, segment);
    std::string where = walked.empty() ? "at the top of the scene" : "under \"" + walked + "\"";
    if (matches.empty())
      Fail(place, "no object \"" + path + "\": nothing named \"" + std::string(segment) + "\" " + where);
    // Ambiguity is an error at each level, even if just one of the namesakes has the rest of the
    // path below it.
    if (matches.size() > 1)
      Fail(place, "the path \"" + path + "\" is ambiguous: several objects named \"" + std::string(segment) + "\" " +
                      where);
    base = matches.front();
    if (!walked.empty()) walked += '/';
    walked.append(segment);
    if (slash == std::string_view::npos) return base;
    rest = rest.substr(slash + 1);
  }
}

Behaviour* BuildScope::FindBehaviour(const std::string* id, const std::string& path, const std::string* type,
                                     const std::string& place, const std::function<bool(Behaviour*)>& fits) {
  // An id decides alone: path and type are not looked at.
  if (id) {
    auto it = ids.find(*id);
    if (it == ids.end()) Fail(place, "no behaviour with the id \"" + *id + "\"");
    if (!fits(it->second))
      Fail(place, "the behaviour with the id \"" + *id + "\" (" + it->second->TypeName() + ") does not fit here");
    return it->second;
  }
  SceneObject* object = FindPath(path, place);
  if (type) {
    // Tells a misspelt type apart from a known one that this object lacks.
    if (!TypeRegistry::Global().FindByName(*type)) Fail(place, "unknown behaviour type \"" + *type + "\"");
    std::vector<Behaviour*> ofType;
    for (Behaviour* b : object->Behaviours()) {
      const TypeInfo* info = TypeRegistry::Global().FindFor(*b);
      if (info && info->name == *type) ofType.push_back(b);
    }
    if (ofType.empty()) Fail(place, "\"" + path + "\" has no " + *type + " behaviour");
    if (ofType.size() > 1)
      Fail(place, "\"" + path + "\" has several " + *type + " behaviours: give the one you mean an \"id\"");
    // `fits` may store the behaviour as it accepts it, so it is asked only once the candidate is
    // certain.
    if (!fits(ofType.front())) Fail(place, "the " + *type + " behaviour of \"" + path + "\" does not fit here");
    return ofType.front();
  }
  for (Behaviour* b : object->Behaviours())
    if (fits(b)) return b;
  Fail(place, "\"" + path + "\" has no behaviour that fits here");
}

Behaviour* BuildScope::FindBehaviour(const Json& reference, const std::string& place, const std::function<bool(Behaviour*)>& fits) {
  std::string id = reference.contains("id") ? reference["id"].get<std::string>() : "";
  std::string path = reference.contains("ref") ? reference["ref"].get<std::string>() : "";
  std::string type = reference.contains("behaviour") ? reference["behaviour"].get<std::string>() : "";
  // A missing key is passed as nullptr, not as an empty text, so that an empty id still counts as
  // an id.
  return FindBehaviour(reference.contains("id") ? &id : nullptr, path, reference.contains("behaviour") ? &type : nullptr, place,
                       fits);
}

}  // namespace ragdash::platform::scenefile
