/*
 * Turns parsed scene and template JSON into live objects, with every fault thrown through the
 * scope's Fail under the JSON place being read. Building is a recursive walk: BuildObject creates
 * an object, ApplyObjectKeys fills it and calls BuildObject again for children, and a description
 * with a "template" key goes through BuildInstance, which walks the template's own JSON in a
 * second BuildScope. References are queued in the scope during the walk and settled by ResolveAll,
 * so a scope may only be resolved after its whole tree exists. Scene loading and run-time
 * instantiation share this walk, and both run it inside one engine build batch.
 */
#include "platform/scenefile/SceneFileLoader.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log/TextFormat.h"
#include "platform/core/reflect/TypeRegistry.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/RectTransform.h"
#include "platform/core/scene/Scene.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/Engine.h"
#include "platform/scenefile/BuildScope.h"
#include "platform/scenefile/JsonFieldReader.h"
#include "platform/scenefile/SceneFileText.h"

namespace ragdash::platform {
namespace {

using namespace scenefile;

// Keys that are absent leave the transform's current value alone, which lets a template instance
// override only the position, say, and keep the template's rotation and scale.
void ReadTransform(const BuildScope& s, const Json& v, const std::string& place, SceneObject& object) {
  ExpectKeys(s, v, place, {"position", "rotation", "scale"}, "a transform");
  Transform& t = object.GetTransform();
  if (v.contains("position")) t.SetLocalPosition(ReadVec3(s, v["position"], Key(place, "position")));
  if (v.contains("rotation")) t.SetLocalEulerAngles(ReadVec3(s, v["rotation"], Key(place, "rotation")));
  if (v.contains("scale")) {
    const Json& scale = v["scale"];
    // A plain number scales all axes alike: 2 becomes (2, 2, 2). A list sets each axis separately.
    const Vector3 k = scale.is_number() ? Vector3::One() * ReadNumber(s, scale, Key(place, "scale"))
                                        : ReadVec3(s, scale, Key(place, "scale"));
    // A flat or vast object breaks the physics under it: colliders of no size, a car that
    // cannot reach the next checkpoint.
    constexpr float kSmallest = 0.001f, kLargest = 1000.0f;
    // The range test is negated as a whole so that a NaN, for which both comparisons are false, is
    // refused too. The sign is ignored: -1 mirrors an axis and passes, while 0 and 0.0005 fail.
    for (float c : {k.x, k.y, k.z})
      if (!(std::fabs(c) >= kSmallest && std::fabs(c) <= kLargest))
        s.Fail(Key(place, "scale"), Format("a scale of {0} is out of range (each axis {1} to {2}, either sign)", c,
                                           kSmallest, kLargest));
    t.SetLocalScale(k);
  }
}

// Reads the layout keys itself, then hands scale and rotation to ReadTransform, so both kinds of
// object share the same range checks. The rect transform is added before any value is read, since
// the setters need it.
void ReadRect(const BuildScope& s, const Json& v, const std::string& place, SceneObject& object) {
  ExpectKeys(s, v, place, {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "size", "scale", "rotation"},
             "a rect transform");
  RectTransform& r = object.AddRectTransform();
  if (v.contains("anchorMin")) r.SetAnchorMin(ReadVec2(s, v["anchorMin"], Key(place, "anchorMin")));
  if (v.contains("anchorMax")) r.SetAnchorMax(ReadVec2(s, v["anchorMax"], Key(place, "anchorMax")));
  if (v.contains("pivot")) r.SetPivot(ReadVec2(s, v["pivot"], Key(place, "pivot")));
  if (v.contains("anchoredPosition"))
    r.SetAnchoredPosition(ReadVec2(s, v["anchoredPosition"], Key(place, "anchoredPosition")));
  if (v.contains("size")) r.SetSizeDelta(ReadVec2(s, v["size"], Key(place, "size")));
  // ReadTransform refuses keys it does not know, so it gets a small object holding just the two
  // shared keys. The place passed on is still the rect's, which keeps error messages pointing at
  // the value in the file.
  Json rest = Json::object();
  if (v.contains("scale")) rest["scale"] = v["scale"];
  if (v.contains("rotation")) {
    // A plain number turns the element in its own plane.
    const Json& rotation = v["rotation"];
    // A rotation of 45 becomes [0, 0, 45], a turn about z only. Anything else is passed on
    // unchanged and must then read as a three-number vector.
    rest["rotation"] = rotation.is_number() ? Json::array({0, 0, rotation}) : rotation;
  }
  ReadTransform(s, rest, place, object);
}

// The behaviour is attached to the object first and its fields are read into it afterwards, so a
// fault in a field leaves a partly filled behaviour behind; cleaning up is left to whoever started
// the build. The keys "type", "id" and "enabled" are handled here and never reach the field
// lookup, so a field with one of those names cannot be set from a behaviour description.
void ReadBehaviour(BuildScope& s, const Json& v, const std::string& place, SceneObject& object) {
  if (!v.is_object()) s.Fail(place, "expected a behaviour {\"type\": name, fields...}, got " + Kind(v));
  if (!v.contains("type")) s.Fail(place, "a behaviour needs a \"type\"");
  std::string type = ReadString(s, v["type"], Key(place, "type"));
  const TypeInfo* info = TypeRegistry::Global().FindByName(type);
  if (!info) s.Fail(Key(place, "type"), "unknown behaviour type \"" + type + "\"");
  // Both functions are needed below: one makes the instance, the other yields the pointer that
  // field conversions write through. A type registered without either is refused before anything
  // is added to the object.
  if (!info->create || !info->fieldOwner)
    s.Fail(Key(place, "type"), "\"" + type + "\" is not a behaviour that scene files can create");
  Behaviour* behaviour = object.AddBehaviour(info->create());
  void* owner = info->fieldOwner(behaviour);
  for (const auto& [key, value] : v.items()) {
    std::string at = Key(place, key);
    if (key == "type") continue;
    if (key == "id") {
      std::string id = ReadString(s, value, at);
      if (id.empty()) s.Fail(at, "an empty id");
      // emplace keeps the existing entry when the id is taken, so the first behaviour stays
      // registered and the second use is reported. Ids belong to one scope, so two copies of the
      // same template can both use an id without clashing.
      if (!s.ids.emplace(id, behaviour).second) s.Fail(at, "the id \"" + id + "\" is used twice");
      continue;
    }
    if (key == "enabled") {
      if (!value.is_boolean()) s.Fail(at, "expected true or false, got " + Kind(value));
      behaviour->SetEnabled(value.get<bool>());
      continue;
    }
    const FieldInfo* field = info->FindField(key);
    if (!field) {
      std::vector<std::string> names;
      for (const auto& f : info->fields) names.push_back(f.name);
      s.Fail(at, type + " has no field \"" + key + "\" (fields: " + Join(names) + ")");
    }
    JsonFieldReader::ReadField(s, *field, owner, value, at);
  }
}

// Declared early because the builders call each other: ApplyObjectKeys builds children through
// this, and BuildInstance uses it for the template's root.
SceneObject* BuildObject(BuildScope& s, const Json& v, const std::string& place, Scene& scene, SceneObject* parent,
                         const std::string* defaultName, SceneObject** created);

// Reference paths such as "./Label" give "/" and the dot names a meaning of their own, so an
// object carrying them in its name could not be addressed.
std::string ReadObjectName(const BuildScope& s, const Json& v, const std::string& place) {
  std::string name = ReadString(s, v, place);
  if (!IsPlainName(name)) s.Fail(place, "\"" + name + "\" cannot be an object name (no \"/\", not \".\" or \"..\")");
  return name;
}

// The keys an object description and a template instance share: state, layout, behaviours and
// children, all read in `s`.
void ApplyObjectKeys(BuildScope& s, const Json& v, const std::string& place, Scene& scene, SceneObject& object) {
  if (v.contains("active")) {
    if (!v["active"].is_boolean()) s.Fail(Key(place, "active"), "expected true or false, got " + Kind(v["active"]));
    object.SetActive(v["active"].get<bool>());
  }
  if (v.contains("tag")) object.SetTag(ReadString(s, v["tag"], Key(place, "tag")));
  if (v.contains("layer")) {
    int layer = ReadWholeNumber(s, v["layer"], Key(place, "layer"));
    if (layer < 0 || layer > 31) s.Fail(Key(place, "layer"), "a layer goes from 0 to 31, got " + std::to_string(layer));
    object.SetLayer(layer);
  }
  // Both forms end in ReadTransform on the same object, so accepting the two together would let
  // one overwrite the other's scale and rotation.
  if (v.contains("transform") && v.contains("rect"))
    s.Fail(place, "an object has a \"transform\" or a \"rect\", not both");
  if (v.contains("transform")) ReadTransform(s, v["transform"], Key(place, "transform"), object);
  if (v.contains("rect")) ReadRect(s, v["rect"], Key(place, "rect"), object);
  if (v.contains("behaviours")) {
    const Json& list = v["behaviours"];
    if (!list.is_array()) s.Fail(Key(place, "behaviours"), "expected a list of behaviours, got " + Kind(list));
    // The place grows with each step down: the first behaviour of the third top-level object is
    // reported as objects[2].behaviours[0].
    for (std::size_t i = 0; i < list.size(); ++i) ReadBehaviour(s, list[i], Index(Key(place, "behaviours"), i), object);
  }
  if (v.contains("children")) {
    const Json& list = v["children"];
    if (!list.is_array()) s.Fail(Key(place, "children"), "expected a list of objects, got " + Kind(list));
    // Children pass no default name, so a plain child must name itself, while a template instance
    // may fall back on its template's name.
    for (std::size_t i = 0; i < list.size(); ++i)
      BuildObject(s, list[i], Index(Key(place, "children"), i), scene, &object, nullptr, nullptr);
  }
}

// Field values of behaviours inside a template copy: `{"target": "./Label", "behaviour": "TextLabel",
// "text": "Play"}`, read in the copy's scope ("." is the copy, ids are the template's).
void ApplySettings(BuildScope& copy, const Json& list, const std::string& place) {
  if (!list.is_array()) copy.Fail(place, "expected a list of field settings, got " + Kind(list));
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string at = Index(place, i);
    const Json& entry = list[i];
    if (!entry.is_object()) copy.Fail(at, "expected {\"target\": path, \"behaviour\": type, field: value...}, got " + Kind(entry));
    // An id already identifies a single behaviour, so a path or type beside it could only agree or
    // contradict; the mix is refused.
    if (entry.contains("id") && (entry.contains("target") || entry.contains("behaviour")))
      copy.Fail(at, "give either \"id\" or \"target\"/\"behaviour\", not both");
    if (!entry.contains("id") && !entry.contains("behaviour"))
      copy.Fail(at, "name the behaviour to set: \"behaviour\" (with \"target\", default \".\") or \"id\"");
    std::string id = entry.contains("id") ? ReadString(copy, entry["id"], Key(at, "id")) : "";
    std::string path = entry.contains("target") ? ReadString(copy, entry["target"], Key(at, "target")) : ".";
    std::string type = entry.contains("behaviour") ? ReadString(copy, entry["behaviour"], Key(at, "behaviour")) : "";
    // The lookup happens at once instead of waiting for ResolveAll, so the copy's objects must
    // already be built and its copyRoot set. With an id the type is passed as null and the path is
    // just the default "."; the predicate accepts whichever behaviour is found.
    Behaviour* behaviour = copy.FindBehaviour(entry.contains("id") ? &id : nullptr, path,
                                              entry.contains("behaviour") ? &type : nullptr, at,
                                              [](Behaviour*) { return true; });
    const TypeInfo* info = TypeRegistry::Global().FindFor(*behaviour);
    for (const auto& [key, value] : entry.items()) {
      if (key == "id" || key == "target" || key == "behaviour") continue;
      // A behaviour whose type is not registered has no info, so the first field key ends in the
      // failure below with an empty list of names. Since Fail throws, info is never null when the
      // field is read.
      const FieldInfo* field = info ? info->FindField(key) : nullptr;
      if (!field) {
        std::vector<std::string> names;
        if (info)
          for (const auto& f : info->fields) names.push_back(f.name);
        copy.Fail(Key(at, key), behaviour->TypeName() + " has no field \"" + key + "\" (fields: " + Join(names) + ")");
      }
      JsonFieldReader::ReadField(copy, *field, info->fieldOwner(behaviour), value, Key(at, key));
    }
  }
}

// An object made from a template, in place: the copy's own references resolve with the rest of
// the scene, and the instance's keys apply over the copy's root.
SceneObject* BuildInstance(BuildScope& s, const Json& v, const std::string& place, Scene& scene, SceneObject* parent,
                           const std::string* defaultName, SceneObject** created) {
  // A template that contains itself would recurse forever. Each copy's scope is one deeper than
  // the scope that made it, and a scope at depth 16 may not start another copy.
  constexpr int kMaxNesting = 16;
  const std::string at = Key(place, "template");
  std::string templateName = ReadString(s, v["template"], at);
  if (s.depth >= kMaxNesting) s.Fail(at, "templates nested too deep: does \"" + templateName + "\" contain itself?");
  std::shared_ptr<const Source> source = s.library.Find(templateName, s.file, at);
  // A template whose root is itself an instance is named by the copy made of it.
  std::string name = v.contains("name") ? ReadObjectName(s, v["name"], Key(place, "name"))
                     : defaultName      ? *defaultName
                                        : templateName;
  // The copy reads its JSON against the template's own file and library, so faults name the
  // template's file and nested template names are looked up from there. The lookup scene and the
  // check list are inherited from the surrounding scope.
  auto copy = std::make_shared<BuildScope>(source->document->file, *source->library, s.lookupScene);
  copy->check = s.check;
  copy->depth = s.depth + 1;
  SceneObject* root = nullptr;
  BuildObject(*copy, *source->node, source->place, scene, parent, &name, &root);
  if (created && !*created) *created = root;
  // The name was only a default for BuildObject, so a template root with a "name" of its own would
  // have kept it. Setting it again makes the instance's choice win.
  root->SetName(name);
  copy->copyRoot = root;
  // Read in the outer scope, because these keys are written in the file that places the instance:
  // their ids and references belong there. State and layout replace the template's values, whereas
  // behaviours and children are added to those the template made.
  ApplyObjectKeys(s, v, place, scene, *root);
  // Uses the copy's scope, so paths and ids here mean the template's own parts. It needs copyRoot
  // from above, and it runs after the template's fields were read so that plain values set here
  // replace them.
  if (v.contains("set")) ApplySettings(*copy, v["set"], Key(place, "set"));
  // The closure holds the copy's scope and the template source until the outer scope resolves.
  // Without that, the scope would be gone when this function returns, along with its queued
  // references, and the scope refers to the source's library.
  s.pending.push_back([copy, source] { copy->ResolveAll(); });
  return root;
}

// Builds one object description and its subtree; `created` gets the object as soon as it
// exists, so a caller can take a half-built copy down again.
SceneObject* BuildObject(BuildScope& s, const Json& v, const std::string& place, Scene& scene, SceneObject* parent,
                         const std::string* defaultName, SceneObject** created) {
  // Each file's nesting is bounded when it is read; templates inside templates add up.
  constexpr int kMaxObjectDepth = 100;
  // Counts open BuildObject calls across all scopes, which BuildScope's own depth does not do. An
  // instance takes two levels, one for its description and one for the template's root. The Level
  // guard lowers the count on exceptions too, so a failed load does not shorten the limit for the
  // next one.
  thread_local int depth = 0;
  struct Level {
    Level() { ++depth; }
    ~Level() { --depth; }
  } level;
  if (depth > kMaxObjectDepth)
    s.Fail(ShortPlace(place), "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels, template copies included");
  if (v.is_object() && v.contains("template")) {
    ExpectKeys(s, v, place,
               {"template", "set", "name", "tag", "layer", "active", "transform", "rect", "children", "behaviours"},
               "a template instance");
    return BuildInstance(s, v, place, scene, parent, defaultName, created);
  }
  // "set" is missing from this list on purpose of the format: it only has meaning together with
  // "template", so on a plain object it is reported as an unknown key.
  ExpectKeys(s, v, place, {"name", "tag", "layer", "active", "transform", "rect", "children", "behaviours"},
             "an object");
  std::string name;
  if (v.contains("name")) {
    name = ReadObjectName(s, v["name"], Key(place, "name"));
  } else if (defaultName) {
    name = *defaultName;
  } else {
    s.Fail(place, "an object needs a \"name\"");
  }
  // The name is settled before the object is created, so a missing or unusable name fails without
  // adding anything to the scene.
  SceneObject* object = scene.CreateObject(name, parent);
  if (created && !*created) *created = object;
  ApplyObjectKeys(s, v, place, scene, *object);
  return object;
}

// A copy of a template in `scene` with its references resolved; nothing of it stays on failure.
SceneObject* BuildCopy(BuildScope& s, const Source& source, const std::string& name, Scene& scene, SceneObject* parent) {
  SceneObject* root = nullptr;
  try {
    BuildObject(s, *source.node, source.place, scene, parent, &name, &root);
    // Paths such as "./Label" start at the copy's root, so it has to be known before the
    // references are resolved.
    s.copyRoot = root;
    s.ResolveAll();
  } catch (...) {
    if (root) root->Destroy();
    throw;
  }
  return root;
}

// Builds every queued template once into a scratch scene: its faults show at load time.
void CheckTemplates(TemplateCheck& check, Engine& engine) {
  while (!check.queue.empty()) {
    // Name and source are copied out, since pop_back destroys the entry and the build below still
    // needs both.
    auto [name, source] = check.queue.back();
    check.queue.pop_back();
    // Marked as done before it is built, and keyed by the JSON node rather than the name, so a
    // template queued several times is built once and one that leads back to itself cannot keep
    // the loop going.
    if (!check.done.insert(source->node).second) continue;
    Scene scratch(engine, "(template check)");
    // Outside references are looked up in the scene being loaded, not in the scratch scene, which
    // holds nothing but this copy. That is why the check runs after the scene's objects exist. The
    // scratch scene is destroyed at the end of each turn, and the copy with it.
    BuildScope s{source->document->file, *source->library, check.lookupScene};
    s.check = &check;
    BuildCopy(s, *source, name, scratch, nullptr);
  }
}

// Objects and behaviours of an object and everything under it.
std::size_t PartsOf(const SceneObject& object) {
  // Counts the object itself, its behaviours and its subtree: an object with two behaviours and
  // one bare child makes 3 + 1 = 4.
  std::size_t parts = 1 + object.Behaviours().size();
  for (const SceneObject* child : object.Children()) parts += PartsOf(*child);
  return parts;
}

void BuildScene(const std::shared_ptr<const Document>& doc, const std::string& assetsDir, Scene& scene) {
  auto library = std::make_shared<TemplateLibrary>(doc, assetsDir);
  TemplateCheck check{scene, {}, {}};
  BuildScope s{doc->file, *library, scene};
  s.check = &check;
  const Json& root = doc->root;
  ExpectKeys(s, root, "", {"objects", "templates"}, "a scene");
  if (root.contains("templates")) {
    const Json& templates = root["templates"];
    if (!templates.is_object()) s.Fail("templates", "expected templates by name (a JSON object), got " + Kind(templates));
    // Each authored template is queued here whether or not an object uses it, so a faulty one that
    // nothing refers to still stops the load.
    for (const auto& [name, value] : templates.items()) {
      if (!IsPlainName(name)) s.Fail(Key("templates", name), "\"" + name + "\" cannot be a template name");
      check.queue.emplace_back(name, library->Find(name, doc->file, Key("templates", name)));
    }
  }
  scene.GetEngine().BuildBatch([&] {
    if (root.contains("objects")) {
      const Json& objects = root["objects"];
      if (!objects.is_array()) s.Fail("objects", "expected a list of objects, got " + Kind(objects));
      // Tens of thousands of colliders, all at one spot, would keep the physics busy for
      // minutes at the race's start: a scene is refused before any of it is switched on.
      constexpr std::size_t kMaxParts = 20000;
      std::size_t parts = 0;
      for (std::size_t i = 0; i < objects.size(); ++i) {
        SceneObject* built = BuildObject(s, objects[i], Index("objects", i), scene, nullptr, nullptr, nullptr);
        // Checked after each top-level object, so the message names the one that crossed the
        // limit: with 12000 parts in the first object and 9000 in the second, the total of 21000
        // fails at objects[1]. Exactly 20000 still loads.
        parts += PartsOf(*built);
        if (parts > kMaxParts)
          s.Fail(Index("objects", i), Format("the scene has more than {0} objects and behaviours (templates included), "
                                             "too many to load",
                                             kMaxParts));
      }
    }
    // Runs once all objects are built, so a reference may point to an object that comes later in
    // the file.
    s.ResolveAll();
    CheckTemplates(check, scene.GetEngine());
  });
}

}  // namespace

// ---- SceneFileLoader ----

SceneFileLoader::SceneFileLoader(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}

void SceneFileLoader::LoadFile(const std::string& path, Scene& scene) const { BuildScene(ReadFile(path), assetsDir_, scene); }

void SceneFileLoader::LoadText(std::string_view text, const std::string& fileName, Scene& scene) const {
  BuildScene(ParseText(text, fileName), assetsDir_, scene);
}

// The builder captures a copy of the loader, which is only its assets directory, so it stays
// usable after this loader is gone.
SceneRegistry::Builder SceneFileLoader::FileBuilder(std::string path) const {
  return [loader = *this, path = std::move(path)](Scene& scene) { loader.LoadFile(path, scene); };
}

namespace {

using namespace scenefile;

// Only the outermost shape is checked here; keys and values are read when the template is
// instantiated. The library gets no scene document, so there are no scene-owned templates for
// nested names to come from. The document is passed along with the node because the node points
// into it.
std::shared_ptr<const JsonObjectTemplate> TemplateOf(std::shared_ptr<const Document> doc, const std::string& assetsDir,
                                                     const std::string& name) {
  if (!doc->root.is_object())
    throw SceneFileError(doc->file, "", "expected an object description (a JSON object), got " + Kind(doc->root));
  auto library = std::make_shared<TemplateLibrary>(nullptr, assetsDir);
  return std::make_shared<JsonObjectTemplate>(name, library->Make(doc, &doc->root, ""));
}

}  // namespace

std::shared_ptr<const JsonObjectTemplate> SceneFileLoader::LoadTemplateFile(const std::string& path,
                                                                            const std::string& name) const {
  return TemplateOf(ReadFile(path), assetsDir_, name);
}

std::shared_ptr<const JsonObjectTemplate> SceneFileLoader::LoadTemplateText(std::string_view text,
                                                                            const std::string& fileName,
                                                                            const std::string& name) const {
  return TemplateOf(ParseText(text, fileName), assetsDir_, name);
}

// Unlike an instance placed in a scene file, this copy resolves its references at once, in
// BuildCopy, because there is no surrounding scope to wait for. References that leave the copy are
// looked up in the target scene, so what they name must already be there.
SceneObject* SceneFileLoader::Instantiate(const JsonObjectTemplate::Source& source, const std::string& name,
                                          Scene& scene, SceneObject* parent) {
  SceneObject* root = nullptr;
  scene.GetEngine().BuildBatch([&] {
    BuildScope s{source.document->file, *source.library, scene};
    root = BuildCopy(s, source, name, scene, parent);
  });
  return root;
}

const std::string& SceneFileLoader::FileOf(const JsonObjectTemplate::Source& source) { return source.document->file; }

}  // namespace ragdash::platform
