/*
 * Reads the values of a scene file into described fields, strictly: a wrong kind, an unknown key
 * or a number out of range throws an error with its place. Plain values are stored at once.
 * References to objects and behaviours, and authored calls, are checked for shape at once but
 * looked up later, through closures queued in the build scope, because their targets may not be
 * built yet. Those closures refer to the scope and the JSON, so both must live until the scope has
 * resolved them. Templates and asset files don't depend on the scene's objects and are looked up
 * straight away.
 */
#include "platform/scenefile/JsonFieldReader.h"

#include <cfloat>
#include <climits>
#include <cstdint>
#include <filesystem>

#include "platform/core/math/Quaternion.h"
#include "platform/core/reflect/TypeRegistry.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/Scene.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/CallbackList.h"

namespace ragdash::platform::scenefile {

// Checks that `v` is an object whose keys are all among `allowed`.
void ExpectKeys(const BuildScope& s, const Json& v, const std::string& place, const std::vector<std::string>& allowed,
                const std::string& what) {
  if (!v.is_object()) s.Fail(place, "expected " + what + " (a JSON object), got " + Kind(v));
  for (const auto& [key, value] : v.items()) {
    bool known = false;
    // Exact, case-sensitive match. Refusing unknown keys makes a misspelt one show up as an error
    // instead of being ignored.
    for (const auto& a : allowed) known = known || a == key;
    if (!known) s.Fail(Key(place, key), "unknown key \"" + key + "\" in " + what + " (known keys: " + Join(allowed) + ")");
  }
}

float ReadNumber(const BuildScope& s, const Json& v, const std::string& place) {
  if (!v.is_number()) s.Fail(place, "expected a number, got " + Kind(v));
  double d = v.get<double>();
  // Tested as a double, before narrowing: 1e39 is a fine double but beyond FLT_MAX, about 3.4e38.
  // Written as a negated range so that a NaN fails too.
  if (!(d >= -FLT_MAX && d <= FLT_MAX)) s.Fail(place, "the number " + v.dump() + " is out of range");
  return static_cast<float>(d);
}

int ReadWholeNumber(const BuildScope& s, const Json& v, const std::string& place) {
  if (!v.is_number_integer()) s.Fail(place, "expected a whole number, got " + Kind(v));
  // The JSON library keeps large positive integers as unsigned, so those are compared unsigned:
  // 18446744073709551615 read as signed would turn into -1 and pass.
  if (v.is_number_unsigned() ? v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX)
                             : (v.get<std::int64_t>() < INT_MIN || v.get<std::int64_t>() > INT_MAX))
    s.Fail(place, "the number " + v.dump() + " is out of range");
  return static_cast<int>(v.get<std::int64_t>());
}

// Returns exactly `count` numbers or throws, so callers may index the result without checking its
// size.
std::vector<float> ReadNumbers(const BuildScope& s, const Json& v, const std::string& place, std::size_t count,
                               const std::string& shape) {
  if (!v.is_array() || v.size() != count) s.Fail(place, "expected " + shape + ", got " + (v.is_array() ? "an array of " + std::to_string(v.size()) + " values" : Kind(v)));
  std::vector<float> numbers;
  for (std::size_t i = 0; i < count; ++i) numbers.push_back(ReadNumber(s, v[i], Index(place, i)));
  return numbers;
}

Vector2 ReadVec2(const BuildScope& s, const Json& v, const std::string& place) {
  auto n = ReadNumbers(s, v, place, 2, "[x, y]");
  return {n[0], n[1]};
}

Vector3 ReadVec3(const BuildScope& s, const Json& v, const std::string& place) {
  auto n = ReadNumbers(s, v, place, 3, "[x, y, z]");
  return {n[0], n[1], n[2]};
}

std::string ReadString(const BuildScope& s, const Json& v, const std::string& place) {
  if (!v.is_string()) s.Fail(place, "expected a text, got " + Kind(v));
  return v.get<std::string>();
}

// `{"ref": path}`, `{"ref": path, "behaviour": type}` or `{"id": id}`, checked for shape.
void CheckReferenceShape(const BuildScope& s, const Json& v, const std::string& place, bool objectOnly) {
  const std::string what = objectOnly ? "an object reference {\"ref\": path}"
                                      : "a behaviour reference {\"ref\": path, \"behaviour\": type} or {\"id\": id}";
  if (!v.is_object()) s.Fail(place, "expected " + what + ", got " + Kind(v));
  ExpectKeys(s, v, place, objectOnly ? std::vector<std::string>{"ref"} : std::vector<std::string>{"ref", "behaviour", "id"},
             what);
  // An id stands alone, since it already names one behaviour. With a path, the type is optional.
  if (!objectOnly && v.contains("id")) {
    if (v.contains("ref") || v.contains("behaviour")) s.Fail(place, "give either \"id\" or \"ref\", not both");
    ReadString(s, v["id"], Key(place, "id"));
    return;
  }
  if (!v.contains("ref")) s.Fail(place, "expected " + what + ": \"ref\" is missing");
  // Proving these are texts now lets the delayed lookups fetch them without testing again, and
  // reports a bad shape before any lookup runs.
  ReadString(s, v["ref"], Key(place, "ref"));
  if (v.contains("behaviour")) ReadString(s, v["behaviour"], Key(place, "behaviour"));
}

// The constant argument of an authored call, for a method taking `kind`.
Argument ReadArgument(BuildScope& s, ArgumentKind kind, const Json& v, const std::string& place,
                      const std::string& method) {
  switch (kind) {
    case ArgumentKind::None:
      // Fail never returns, so this case does not run on into the next.
      s.Fail(place, "the method \"" + method + "\" takes no argument");
    case ArgumentKind::Int:
      return ReadWholeNumber(s, v, place);
    case ArgumentKind::Float:
      return ReadNumber(s, v, place);
    case ArgumentKind::Bool:
      if (!v.is_boolean()) s.Fail(place, "the method \"" + method + "\" takes true or false, got " + Kind(v));
      return v.get<bool>();
    case ArgumentKind::Text:
      return ReadString(s, v, place);
    case ArgumentKind::Object:
      CheckReferenceShape(s, v, place, true);
      // Looked up immediately, not queued: this runs from ResolveCall, when the pending references
      // are being resolved.
      return Ref<SceneObject>(s.FindPath(v["ref"].get<std::string>(), place));
  }
  return {};
}

void JsonFieldReader::ReadInt(int& value) { value = ReadWholeNumber(s_, v_, place_); }

void JsonFieldReader::ReadFloat(float& value) { value = ReadNumber(s_, v_, place_); }

void JsonFieldReader::ReadBool(bool& value) {
  if (!v_.is_boolean()) s_.Fail(place_, "expected true or false, got " + Kind(v_));
  value = v_.get<bool>();
}

void JsonFieldReader::ReadText(std::string& value) { value = ReadString(s_, v_, place_); }

void JsonFieldReader::ReadVector2(Vector2& value) { value = ReadVec2(s_, v_, place_); }

void JsonFieldReader::ReadVector3(Vector3& value) { value = ReadVec3(s_, v_, place_); }

void JsonFieldReader::ReadQuaternion(Quaternion& value) {
  // Three angles, not four components: a list of four numbers is refused.
  auto n = ReadNumbers(s_, v_, place_, 3, "Euler angles in degrees [x, y, z]");
  value = Quaternion::Euler(n[0], n[1], n[2]);
}

void JsonFieldReader::ReadColor(Color& value) {
  if (v_.is_string()) {
    std::string text = v_.get<std::string>();
    bool hex = text.size() == 7 || text.size() == 9;
    // The digits are checked before std::stoi sees them, as it would accept a pair such as "+1"
    // and throw on "zz".
    hex = hex && text[0] == '#' && text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!hex) s_.Fail(place_, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + Kind(v_));
    // Two hex digits from `at`, scaled to 0..1. "#FF8000" gives 255/255 = 1, 128/255 = about 0.502
    // and 0, with alpha 1 because the text has 7 characters.
    auto channel = [&](std::size_t at) { return static_cast<float>(std::stoi(text.substr(at, 2), nullptr, 16)) / 255.0f; };
    value = Color(channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f);
    return;
  }
  if (!v_.is_array() || (v_.size() != 3 && v_.size() != 4))
    s_.Fail(place_, "expected a colour [r, g, b], [r, g, b, a] or \"#RRGGBB[AA]\", got " + Kind(v_));
  // Starts at 1 so that a list of three channels leaves alpha opaque.
  float c[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < v_.size(); ++i) {
    c[i] = ReadNumber(s_, v_[i], Index(place_, i));
    if (c[i] < 0 || c[i] > 1) s_.Fail(Index(place_, i), "colour channels go from 0 to 1, got " + v_[i].dump());
  }
  value = Color(c[0], c[1], c[2], c[3]);
}

void JsonFieldReader::ReadEnum(int& value, const EnumNameTable& names) {
  std::vector<std::string> listed;
  // Names are listed with their numbers, as in "Loop (1)", because a file may use either form.
  for (const auto& [name, number] : names) listed.push_back(name + " (" + std::to_string(number) + ")");
  if (v_.is_string()) {
    std::string text = v_.get<std::string>();
    for (const auto& [name, number] : names)
      if (name == text) {
        value = number;
        return;
      }
    s_.Fail(place_, "unknown value \"" + text + "\" (one of: " + Join(listed) + ")");
  }
  if (v_.is_number_integer()) {
    int number = ReadWholeNumber(s_, v_, place_);
    // A number must belong to a listed entry; other values are refused even though the int could
    // hold them.
    for (const auto& entry : names)
      if (entry.second == number) {
        value = number;
        return;
      }
    s_.Fail(place_, "no value numbered " + std::to_string(number) + " (one of: " + Join(listed) + ")");
  }
  s_.Fail(place_, "expected a name or number (one of: " + Join(listed) + "), got " + Kind(v_));
}

void JsonFieldReader::ReadArray(const std::function<void(std::size_t)>& resize,
                                const std::function<void(std::size_t, FieldReader&)>& element) {
  if (!v_.is_array()) s_.Fail(place_, "expected an array, got " + Kind(v_));
  // Sized first, so that the elements are read into slots that already exist. An empty array still
  // resizes, which leaves the list empty.
  resize(v_.size());
  for (std::size_t i = 0; i < v_.size(); ++i) {
    JsonFieldReader item(s_, v_[i], Index(place_, i));
    element(i, item);
  }
}

void JsonFieldReader::ReadStruct(const std::vector<FieldInfo>& fields, void* target) {
  if (!v_.is_object()) s_.Fail(place_, "expected a record (a JSON object), got " + Kind(v_));
  // Walks the file's keys, so a key without a field is an error, while a field without a key keeps
  // the value it had.
  for (const auto& [key, value] : v_.items()) {
    const FieldInfo* field = nullptr;
    for (const auto& f : fields)
      if (f.name == key) field = &f;
    if (!field) {
      std::vector<std::string> names;
      for (const auto& f : fields) names.push_back(f.name);
      s_.Fail(Key(place_, key), "unknown field \"" + key + "\" (fields: " + Join(names) + ")");
    }
    ReadField(s_, *field, target, value, Key(place_, key));
  }
}

void JsonFieldReader::ReadObjectRef(std::function<void(SceneObject*)> assign) {
  // null is an explicit "no object" and needs no lookup, so it is assigned at once.
  if (v_.is_null()) return assign(nullptr);
  CheckReferenceShape(s_, v_, place_, true);
  // The scope and the JSON value are captured by reference, but the place is copied: this reader
  // is often a local of ReadArray or ReadField and is gone by the time the closure runs.
  s_.pending.push_back([&s = s_, &v = v_, place = place_, assign = std::move(assign)] {
    assign(s.FindPath(v["ref"].get<std::string>(), place));
  });
}

void JsonFieldReader::ReadBehaviourRef(std::function<bool(Behaviour*)> tryAssign) {
  // Unlike an object reference, null here calls nothing and leaves the field as it was.
  if (v_.is_null()) return;
  CheckReferenceShape(s_, v_, place_, false);
  s_.pending.push_back([&s = s_, &v = v_, place = place_, tryAssign = std::move(tryAssign)] {
    // The result is dropped: `tryAssign` serves as the `fits` test and is what stores the
    // behaviour. Given only a path, the object's behaviours are offered in turn until one is
    // accepted.
    s.FindBehaviour(v, place, tryAssign);
  });
}

// Checks the shape of each call now and queues its lookup. The closures run in the order they were
// queued, so the calls reach the list in the file's order.
void JsonFieldReader::ReadCallbacks(CallbackList& list) {
  if (!v_.is_array()) s_.Fail(place_, "expected a list of calls, got " + Kind(v_));
  for (std::size_t i = 0; i < v_.size(); ++i) {
    std::string place = Index(place_, i);
    const Json& call = v_[i];
    ExpectKeys(s_, call, place, {"target", "behaviour", "id", "method", "arg"},
               "a call {\"target\": path, \"behaviour\": type, \"method\": name, \"arg\": value}");
    if (!call.contains("method")) s_.Fail(place, "a call needs a \"method\"");
    ReadString(s_, call["method"], Key(place, "method"));
    // A call names its behaviour by id, or its target by path with an optional behaviour type. The
    // value of "arg" isn't checked yet, as its kind depends on the method, which is known only
    // once the target is found.
    if (call.contains("id")) {
      if (call.contains("target") || call.contains("behaviour")) s_.Fail(place, "give either \"id\" or \"target\", not both");
      ReadString(s_, call["id"], Key(place, "id"));
    } else {
      if (!call.contains("target")) s_.Fail(place, "a call needs a \"target\" (an object path) or an \"id\"");
      ReadString(s_, call["target"], Key(place, "target"));
      if (call.contains("behaviour")) ReadString(s_, call["behaviour"], Key(place, "behaviour"));
    }
    // `list` is captured by reference and must stay at the same address until the scope resolves
    // its pending work.
    s_.pending.push_back([&s = s_, &call, place, &list] { ResolveCall(s, call, place, list); });
  }
}

void JsonFieldReader::ReadTemplate(TemplateRef& value) {
  if (v_.is_null()) {
    value = nullptr;
    return;
  }
  std::string name = ReadString(s_, v_, place_);
  // Throws here if there is no such template, with this field as the place.
  auto source = s_.library.Find(name, s_.file, place_);
  // While a scene is being loaded, the template is also queued to be checked by building it.
  // `check` is null otherwise.
  if (s_.check) s_.check->queue.emplace_back(name, source);
  value = std::make_shared<JsonObjectTemplate>(name, source);
}

void JsonFieldReader::ReadAssetPath(std::string& path) {
  std::string text = ReadString(s_, v_, place_);
  // An empty text means no asset and skips the checks below.
  if (!text.empty()) {
    std::filesystem::path p(text);
    bool climbs = false;
    // Any ".." part is refused, even in "a/../b", which would end up inside the directory.
    // Backslashes are refused too, since they separate folders on some platforms only.
    for (const auto& part : p) climbs = climbs || part == "..";
    if (p.is_absolute() || climbs || text.find('\\') != std::string::npos)
      s_.Fail(place_, "\"" + text + "\": an asset path is relative to the assets directory and stays inside it");
    const std::string& dir = s_.library.AssetsDir();
    // Without an assets directory there is nowhere to look, so only the form of the path is
    // checked.
    if (!dir.empty() && !std::filesystem::is_regular_file(std::filesystem::path(dir) / p))
      s_.Fail(place_, "no asset file \"" + text + "\" in " + dir);
  }
  path = text;
}

Engine& JsonFieldReader::GetEngine() { return s_.lookupScene.GetEngine(); }

// The way into a described field: the reader made here lives just for this call, and whatever a
// field's read function throws leaves as a SceneFileError with a place.
void JsonFieldReader::ReadField(BuildScope& s, const FieldInfo& field, void* owner, const Json& value, const std::string& place) {
  JsonFieldReader reader(s, value, place);
  try {
    field.read(owner, reader);
  } catch (const SceneFileError&) {
    // Already names its own place, perhaps deeper than this field, so it passes through unchanged.
    throw;
  } catch (const std::exception& e) {
    // Other exceptions know nothing of the file, so they are given this field's place.
    s.Fail(place, e.what());
  }
}

// Runs from the pending queue. ReadCallbacks has already checked the keys and their kinds, so the
// texts are fetched here without further tests.
void JsonFieldReader::ResolveCall(BuildScope& s, const Json& call, const std::string& place, CallbackList& list) {
  std::string method = call["method"].get<std::string>();
  const Json* arg = call.contains("arg") ? &call["arg"] : nullptr;
  std::string argPlace = Key(place, "arg");
  // With neither an id nor a type the call goes to the object itself. {"target": "Menu", "method":
  // "SetActive", "arg": false} finds "Menu" among the roots and adds an object call holding false.
  if (!call.contains("id") && !call.contains("behaviour")) {
    SceneObject* object = s.FindPath(call["target"].get<std::string>(), Key(place, "target"));
    if (method != "SetActive")
      s.Fail(Key(place, "method"), "objects have only the method \"SetActive\"; name a \"behaviour\" for \"" + method + "\"");
    list.AddObjectCall(object, method, arg ? ReadArgument(s, ArgumentKind::Bool, *arg, argPlace, method) : Argument{});
    return;
  }
  std::string id = call.contains("id") ? call["id"].get<std::string>() : "";
  std::string path = call.contains("target") ? call["target"].get<std::string>() : "";
  std::string type = call.contains("behaviour") ? call["behaviour"].get<std::string>() : "";
  // Accepts any behaviour, because the id or the type given here already settles on a single one;
  // several of the same type make the lookup fail.
  Behaviour* behaviour = s.FindBehaviour(call.contains("id") ? &id : nullptr, path,
                                         call.contains("behaviour") ? &type : nullptr, place,
                                         [](Behaviour*) { return true; });
  const TypeInfo* info = TypeRegistry::Global().FindFor(*behaviour);
  // A behaviour with no registered type has no methods to search, so it ends in the error below
  // with an empty list of names.
  const MethodInfo* found = info ? info->FindMethod(method) : nullptr;
  if (!found) {
    std::vector<std::string> names;
    if (info)
      for (const auto& m : info->methods) names.push_back(m.name);
    s.Fail(Key(place, "method"), behaviour->TypeName() + " has no method \"" + method + "\" (methods: " + Join(names) + ")");
  }
  // The method's declared argument kind decides how "arg" is read, so a text given to a method
  // taking a whole number fails here, at the place of "arg". Without "arg" a default Argument is
  // stored.
  list.AddCall(behaviour, method, arg ? ReadArgument(s, found->argument, *arg, argPlace, method) : Argument{});
}

}  // namespace ragdash::platform::scenefile
