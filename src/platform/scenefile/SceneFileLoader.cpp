#include "platform/scenefile/SceneFileLoader.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/log/TextFormat.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/time/CallbackList.h"
#include "platform/core/time/Engine.h"
#include "platform/core/reflect/FieldReader.h"
#include "platform/core/scene/Scene.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/reflect/TypeRegistry.h"
#include "platform/scenefile/SceneFileError.h"

namespace ragdash::platform {
namespace {

using Json = nlohmann::ordered_json;

// One parsed file; never changed after parsing, so pointers into `root` stay valid.
struct Document {
  std::string file;
  Json root;
};

std::string Join(const std::vector<std::string>& items) {
  std::string joined;
  for (const auto& item : items) joined += (joined.empty() ? "" : ", ") + item;
  return joined.empty() ? "none" : joined;
}

std::string Key(const std::string& place, const std::string& key) { return place.empty() ? key : place + "." + key; }
std::string Index(const std::string& place, std::size_t i) { return place + "[" + std::to_string(i) + "]"; }

// How a value reads in an error message.
std::string Kind(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return v.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "the number " + v.dump();
    case Json::value_t::string: {
      std::string text = v.get<std::string>();
      if (text.size() > 40) text = text.substr(0, 40) + "...";
      return "the text \"" + text + "\"";
    }
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "an unusable value";
  }
}

// Deeper than this, a file is refused before anything is built: building walks the nesting on the
// stack, and real scenes stay under a dozen levels.
constexpr std::size_t kMaxJsonDepth = 128;

// Line and column of byte `offset` of `text`, for a place in text that is not JSON.
std::string LineAndColumn(std::string_view text, std::size_t offset) {
  std::size_t end = std::min(offset, text.size());
  int line = 1;
  int column = 1;
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// A JSON path too long to read whole keeps its first and last steps.
std::string ShortPath(const std::vector<std::string>& steps) {
  auto join = [&](std::size_t from, std::size_t to) {
    std::string path;
    for (std::size_t i = from; i < to; ++i)
      path += (i == 0 || steps[i].starts_with('[')) ? steps[i] : "." + steps[i];
    return path;
  };
  constexpr std::size_t kKeep = 4;
  if (steps.size() <= 3 * kKeep) return join(0, steps.size());
  std::string tail = join(steps.size() - kKeep, steps.size());
  return join(0, kKeep) + " ... " + (tail.starts_with('.') ? tail.substr(1) : tail);
}

std::string ShortPlace(const std::string& place) {
  std::vector<std::string> steps;
  for (std::size_t from = 0; from <= place.size();) {
    std::size_t dot = std::min(place.find('.', from), place.size());
    steps.push_back(place.substr(from, dot - from));
    from = dot + 1;
  }
  return ShortPath(steps);
}

// Builds the document like the library's own parser, and keeps the JSON path of the value being
// read, so that a number out of range or nesting too deep names its place.
class PlacedDomBuilder {
 public:
  using Dom = nlohmann::detail::json_sax_dom_parser<Json>;

  PlacedDomBuilder(Json& root, std::string_view text, const std::string& file) : dom_(root), text_(text), file_(file) {}

  bool null() { return Value(dom_.null()); }
  bool boolean(bool v) { return Value(dom_.boolean(v)); }
  bool number_integer(Json::number_integer_t v) { return Value(dom_.number_integer(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return Value(dom_.number_unsigned(v)); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) { return Value(dom_.number_float(v, s)); }
  bool string(Json::string_t& v) { return Value(dom_.string(v)); }
  bool binary(Json::binary_t& v) { return Value(dom_.binary(v)); }
  bool start_object(std::size_t n) { return Open(false) && dom_.start_object(n); }
  bool key(Json::string_t& k) {
    frames_.back().key = k;
    return dom_.key(k);
  }
  bool end_object() { return Close(dom_.end_object()); }
  bool start_array(std::size_t n) { return Open(true) && dom_.start_array(n); }
  bool end_array() { return Close(dom_.end_array()); }

  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
    if (e.id == 406)  // a number the library cannot hold
      throw SceneFileError(file_, ShortPath(Steps()),
                           "the number " + token + " is out of range (" + LineAndColumn(text_, position) + ")");
    // Place a syntax fault by line and column; the library's own text follows its "...: ".
    std::size_t byte = position == 0 ? 0 : position - 1;
    if (const auto* parse = dynamic_cast<const nlohmann::detail::parse_error*>(&e)) byte = parse->byte == 0 ? 0 : parse->byte - 1;
    std::string message = e.what();
    std::string problem = message;
    if (auto at = message.find("parse error"); at != std::string::npos) {
      if (auto colon = message.find(": ", at); colon != std::string::npos) problem = message.substr(colon + 2);
    }
    throw SceneFileError(file_, LineAndColumn(text_, byte), "not valid JSON: " + problem);
  }

 private:
  struct Frame {
    bool array;
    std::size_t next = 0;  // an array's element being read
    std::string key;       // an object's value being read
  };

  std::vector<std::string> Steps() const {
    std::vector<std::string> steps;
    for (const Frame& f : frames_) steps.push_back(f.array ? "[" + std::to_string(f.next) + "]" : f.key);
    return steps;
  }
  bool Open(bool array) {
    if (frames_.size() >= kMaxJsonDepth)
      throw SceneFileError(file_, ShortPath(Steps()),
                           "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels of objects and arrays");
    frames_.push_back(Frame{array, 0, {}});
    return true;
  }
  bool Close(bool ok) {
    frames_.pop_back();
    return Value(ok);
  }
  // One value of the innermost container is complete.
  bool Value(bool ok) {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().next;
    return ok;
  }
  Dom dom_;
  std::string_view text_;
  const std::string& file_;
  std::vector<Frame> frames_;
};

std::shared_ptr<const Document> ParseText(std::string_view text, const std::string& file) {
  auto doc = std::make_shared<Document>();
  doc->file = file;
  PlacedDomBuilder builder(doc->root, text, file);
  Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, /*strict=*/true,
                  /*ignore_comments=*/true);
  return doc;
}

std::shared_ptr<const Document> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in || std::filesystem::is_directory(path)) throw SceneFileError(path, "", "the file cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw SceneFileError(path, "", "the file cannot be read");
  return ParseText(text.str(), path);
}

// A name that can appear in a path and as a file name.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

class TemplateLibrary;

}  // namespace

// ---- templates ----

struct JsonObjectTemplate::Source {
  std::shared_ptr<const Document> document;
  const Json* node = nullptr;  // the root object's description inside `document`
  std::string place;           // its JSON path: "templates.Row", or "" for a template file
  std::shared_ptr<TemplateLibrary> library;
};

namespace {

using Source = JsonObjectTemplate::Source;

// The templates one scene file (or one template file) can name: its own, then template files.
class TemplateLibrary : public std::enable_shared_from_this<TemplateLibrary> {
 public:
  TemplateLibrary(std::shared_ptr<const Document> scene, std::string assetsDir)
      : scene_(std::move(scene)), assetsDir_(std::move(assetsDir)) {}

  const std::string& AssetsDir() const { return assetsDir_; }

  // Throws naming `file`/`place` (where the name was used) when there is no such template.
  std::shared_ptr<const Source> Find(const std::string& name, const std::string& file, const std::string& place) {
    if (!IsPlainName(name)) throw SceneFileError(file, place, "\"" + name + "\" is not a template name");
    if (scene_ && scene_->root.contains("templates")) {
      const Json& templates = scene_->root["templates"];
      if (auto it = templates.find(name); it != templates.end())
        return Make(scene_, &*it, "templates." + name);
    }
    if (assetsDir_.empty())
      throw SceneFileError(file, place, "no template \"" + name + "\" in this file's templates");
    std::string path = (std::filesystem::path(assetsDir_) / "templates" / (name + ".json")).string();
    auto it = files_.find(path);
    if (it == files_.end()) {
      if (!std::filesystem::exists(path))
        throw SceneFileError(file, place, "no template \"" + name + "\": not in this file's templates and no file " + path);
      it = files_.emplace(path, ReadFile(path)).first;
    }
    return Make(it->second, &it->second->root, "");
  }

  std::shared_ptr<const Source> Make(std::shared_ptr<const Document> doc, const Json* node, std::string place) {
    auto source = std::make_shared<Source>();
    source->document = std::move(doc);
    source->node = node;
    source->place = std::move(place);
    source->library = shared_from_this();
    return source;
  }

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
  std::vector<SceneObject*> Named(SceneObject* base, std::string_view name) const {
    std::vector<SceneObject*> found;
    for (SceneObject* o : base ? base->Children() : lookupScene.Roots())
      if (o->Name() == name) found.push_back(o);
    return found;
  }

  SceneObject* FindPath(const std::string& path, const std::string& place) const {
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

  // The behaviour named by an id, or by an object path and optionally its type; `fits` tells
  // whether a candidate suits the field (without a type the first that fits wins).
  Behaviour* FindBehaviour(const std::string* id, const std::string& path, const std::string* type,
                           const std::string& place, const std::function<bool(Behaviour*)>& fits) {
    if (id) {
      auto it = ids.find(*id);
      if (it == ids.end()) Fail(place, "no behaviour with the id \"" + *id + "\"");
      if (!fits(it->second))
        Fail(place, "the behaviour with the id \"" + *id + "\" (" + it->second->TypeName() + ") does not fit here");
      return it->second;
    }
    SceneObject* object = FindPath(path, place);
    if (type) {
      if (!TypeRegistry::Global().FindByName(*type)) Fail(place, "unknown behaviour type \"" + *type + "\"");
      std::vector<Behaviour*> ofType;
      for (Behaviour* b : object->Behaviours()) {
        const TypeInfo* info = TypeRegistry::Global().FindFor(*b);
        if (info && info->name == *type) ofType.push_back(b);
      }
      if (ofType.empty()) Fail(place, "\"" + path + "\" has no " + *type + " behaviour");
      if (ofType.size() > 1)
        Fail(place, "\"" + path + "\" has several " + *type + " behaviours: give the one you mean an \"id\"");
      if (!fits(ofType.front())) Fail(place, "the " + *type + " behaviour of \"" + path + "\" does not fit here");
      return ofType.front();
    }
    for (Behaviour* b : object->Behaviours())
      if (fits(b)) return b;
    Fail(place, "\"" + path + "\" has no behaviour that fits here");
  }

  // A checked `{"ref": ..., "behaviour": ...}` or `{"id": ...}`.
  Behaviour* FindBehaviour(const Json& reference, const std::string& place, const std::function<bool(Behaviour*)>& fits) {
    std::string id = reference.contains("id") ? reference["id"].get<std::string>() : "";
    std::string path = reference.contains("ref") ? reference["ref"].get<std::string>() : "";
    std::string type = reference.contains("behaviour") ? reference["behaviour"].get<std::string>() : "";
    return FindBehaviour(reference.contains("id") ? &id : nullptr, path, reference.contains("behaviour") ? &type : nullptr, place,
                         fits);
  }
};

// Checks that `v` is an object whose keys are all among `allowed`.
void ExpectKeys(const BuildScope& s, const Json& v, const std::string& place, const std::vector<std::string>& allowed,
                const std::string& what) {
  if (!v.is_object()) s.Fail(place, "expected " + what + " (a JSON object), got " + Kind(v));
  for (const auto& [key, value] : v.items()) {
    bool known = false;
    for (const auto& a : allowed) known = known || a == key;
    if (!known) s.Fail(Key(place, key), "unknown key \"" + key + "\" in " + what + " (known keys: " + Join(allowed) + ")");
  }
}

float ReadNumber(const BuildScope& s, const Json& v, const std::string& place) {
  if (!v.is_number()) s.Fail(place, "expected a number, got " + Kind(v));
  double d = v.get<double>();
  if (!(d >= -FLT_MAX && d <= FLT_MAX)) s.Fail(place, "the number " + v.dump() + " is out of range");
  return static_cast<float>(d);
}

int ReadWholeNumber(const BuildScope& s, const Json& v, const std::string& place) {
  if (!v.is_number_integer()) s.Fail(place, "expected a whole number, got " + Kind(v));
  if (v.is_number_unsigned() ? v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX)
                             : (v.get<std::int64_t>() < INT_MIN || v.get<std::int64_t>() > INT_MAX))
    s.Fail(place, "the number " + v.dump() + " is out of range");
  return static_cast<int>(v.get<std::int64_t>());
}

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
  if (!objectOnly && v.contains("id")) {
    if (v.contains("ref") || v.contains("behaviour")) s.Fail(place, "give either \"id\" or \"ref\", not both");
    ReadString(s, v["id"], Key(place, "id"));
    return;
  }
  if (!v.contains("ref")) s.Fail(place, "expected " + what + ": \"ref\" is missing");
  ReadString(s, v["ref"], Key(place, "ref"));
  if (v.contains("behaviour")) ReadString(s, v["behaviour"], Key(place, "behaviour"));
}

// The constant argument of an authored call, for a method taking `kind`.
Argument ReadArgument(BuildScope& s, ArgumentKind kind, const Json& v, const std::string& place,
                      const std::string& method) {
  switch (kind) {
    case ArgumentKind::None:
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
      return Ref<SceneObject>(s.FindPath(v["ref"].get<std::string>(), place));
  }
  return {};
}

class JsonFieldReader final : public FieldReader {
 public:
  JsonFieldReader(BuildScope& scope, const Json& value, std::string place)
      : s_(scope), v_(value), place_(std::move(place)) {}

  void ReadInt(int& value) override { value = ReadWholeNumber(s_, v_, place_); }
  void ReadFloat(float& value) override { value = ReadNumber(s_, v_, place_); }
  void ReadBool(bool& value) override {
    if (!v_.is_boolean()) s_.Fail(place_, "expected true or false, got " + Kind(v_));
    value = v_.get<bool>();
  }
  void ReadText(std::string& value) override { value = ReadString(s_, v_, place_); }
  void ReadVector2(Vector2& value) override { value = ReadVec2(s_, v_, place_); }
  void ReadVector3(Vector3& value) override { value = ReadVec3(s_, v_, place_); }
  void ReadQuaternion(Quaternion& value) override {
    auto n = ReadNumbers(s_, v_, place_, 3, "Euler angles in degrees [x, y, z]");
    value = Quaternion::Euler(n[0], n[1], n[2]);
  }

  void ReadColor(Color& value) override {
    if (v_.is_string()) {
      std::string text = v_.get<std::string>();
      bool hex = text.size() == 7 || text.size() == 9;
      hex = hex && text[0] == '#' && text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
      if (!hex) s_.Fail(place_, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + Kind(v_));
      auto channel = [&](std::size_t at) { return static_cast<float>(std::stoi(text.substr(at, 2), nullptr, 16)) / 255.0f; };
      value = Color(channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f);
      return;
    }
    if (!v_.is_array() || (v_.size() != 3 && v_.size() != 4))
      s_.Fail(place_, "expected a colour [r, g, b], [r, g, b, a] or \"#RRGGBB[AA]\", got " + Kind(v_));
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < v_.size(); ++i) {
      c[i] = ReadNumber(s_, v_[i], Index(place_, i));
      if (c[i] < 0 || c[i] > 1) s_.Fail(Index(place_, i), "colour channels go from 0 to 1, got " + v_[i].dump());
    }
    value = Color(c[0], c[1], c[2], c[3]);
  }

  void ReadEnum(int& value, const EnumNameTable& names) override {
    std::vector<std::string> listed;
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
      for (const auto& entry : names)
        if (entry.second == number) {
          value = number;
          return;
        }
      s_.Fail(place_, "no value numbered " + std::to_string(number) + " (one of: " + Join(listed) + ")");
    }
    s_.Fail(place_, "expected a name or number (one of: " + Join(listed) + "), got " + Kind(v_));
  }

  void ReadArray(const std::function<void(std::size_t)>& resize,
                 const std::function<void(std::size_t, FieldReader&)>& element) override {
    if (!v_.is_array()) s_.Fail(place_, "expected an array, got " + Kind(v_));
    resize(v_.size());
    for (std::size_t i = 0; i < v_.size(); ++i) {
      JsonFieldReader item(s_, v_[i], Index(place_, i));
      element(i, item);
    }
  }

  void ReadStruct(const std::vector<FieldInfo>& fields, void* target) override {
    if (!v_.is_object()) s_.Fail(place_, "expected a record (a JSON object), got " + Kind(v_));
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

  void ReadObjectRef(std::function<void(SceneObject*)> assign) override {
    if (v_.is_null()) return assign(nullptr);
    CheckReferenceShape(s_, v_, place_, true);
    s_.pending.push_back([&s = s_, &v = v_, place = place_, assign = std::move(assign)] {
      assign(s.FindPath(v["ref"].get<std::string>(), place));
    });
  }

  void ReadBehaviourRef(std::function<bool(Behaviour*)> tryAssign) override {
    if (v_.is_null()) return;
    CheckReferenceShape(s_, v_, place_, false);
    s_.pending.push_back([&s = s_, &v = v_, place = place_, tryAssign = std::move(tryAssign)] {
      s.FindBehaviour(v, place, tryAssign);
    });
  }

  void ReadCallbacks(CallbackList& list) override {
    if (!v_.is_array()) s_.Fail(place_, "expected a list of calls, got " + Kind(v_));
    for (std::size_t i = 0; i < v_.size(); ++i) {
      std::string place = Index(place_, i);
      const Json& call = v_[i];
      ExpectKeys(s_, call, place, {"target", "behaviour", "id", "method", "arg"},
                 "a call {\"target\": path, \"behaviour\": type, \"method\": name, \"arg\": value}");
      if (!call.contains("method")) s_.Fail(place, "a call needs a \"method\"");
      ReadString(s_, call["method"], Key(place, "method"));
      if (call.contains("id")) {
        if (call.contains("target") || call.contains("behaviour")) s_.Fail(place, "give either \"id\" or \"target\", not both");
        ReadString(s_, call["id"], Key(place, "id"));
      } else {
        if (!call.contains("target")) s_.Fail(place, "a call needs a \"target\" (an object path) or an \"id\"");
        ReadString(s_, call["target"], Key(place, "target"));
        if (call.contains("behaviour")) ReadString(s_, call["behaviour"], Key(place, "behaviour"));
      }
      s_.pending.push_back([&s = s_, &call, place, &list] { ResolveCall(s, call, place, list); });
    }
  }

  void ReadTemplate(TemplateRef& value) override {
    if (v_.is_null()) {
      value = nullptr;
      return;
    }
    std::string name = ReadString(s_, v_, place_);
    auto source = s_.library.Find(name, s_.file, place_);
    if (s_.check) s_.check->queue.emplace_back(name, source);
    value = std::make_shared<JsonObjectTemplate>(name, source);
  }

  void ReadAssetPath(std::string& path) override {
    std::string text = ReadString(s_, v_, place_);
    if (!text.empty()) {
      std::filesystem::path p(text);
      bool climbs = false;
      for (const auto& part : p) climbs = climbs || part == "..";
      if (p.is_absolute() || climbs || text.find('\\') != std::string::npos)
        s_.Fail(place_, "\"" + text + "\": an asset path is relative to the assets directory and stays inside it");
      const std::string& dir = s_.library.AssetsDir();
      if (!dir.empty() && !std::filesystem::is_regular_file(std::filesystem::path(dir) / p))
        s_.Fail(place_, "no asset file \"" + text + "\" in " + dir);
    }
    path = text;
  }

  Engine& GetEngine() override { return s_.lookupScene.GetEngine(); }

  // Reads one field, naming the place in whatever the field's own conversion throws.
  static void ReadField(BuildScope& s, const FieldInfo& field, void* owner, const Json& value, const std::string& place) {
    JsonFieldReader reader(s, value, place);
    try {
      field.read(owner, reader);
    } catch (const SceneFileError&) {
      throw;
    } catch (const std::exception& e) {
      s.Fail(place, e.what());
    }
  }

 private:
  static void ResolveCall(BuildScope& s, const Json& call, const std::string& place, CallbackList& list) {
    std::string method = call["method"].get<std::string>();
    const Json* arg = call.contains("arg") ? &call["arg"] : nullptr;
    std::string argPlace = Key(place, "arg");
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
    Behaviour* behaviour = s.FindBehaviour(call.contains("id") ? &id : nullptr, path,
                                           call.contains("behaviour") ? &type : nullptr, place,
                                           [](Behaviour*) { return true; });
    const TypeInfo* info = TypeRegistry::Global().FindFor(*behaviour);
    const MethodInfo* found = info ? info->FindMethod(method) : nullptr;
    if (!found) {
      std::vector<std::string> names;
      if (info)
        for (const auto& m : info->methods) names.push_back(m.name);
      s.Fail(Key(place, "method"), behaviour->TypeName() + " has no method \"" + method + "\" (methods: " + Join(names) + ")");
    }
    list.AddCall(behaviour, method, arg ? ReadArgument(s, found->argument, *arg, argPlace, method) : Argument{});
  }

  BuildScope& s_;
  const Json& v_;
  std::string place_;
};

void ReadTransform(const BuildScope& s, const Json& v, const std::string& place, SceneObject& object) {
  ExpectKeys(s, v, place, {"position", "rotation", "scale"}, "a transform");
  Transform& t = object.GetTransform();
  if (v.contains("position")) t.SetLocalPosition(ReadVec3(s, v["position"], Key(place, "position")));
  if (v.contains("rotation")) t.SetLocalEulerAngles(ReadVec3(s, v["rotation"], Key(place, "rotation")));
  if (v.contains("scale")) {
    const Json& scale = v["scale"];
    const Vector3 k = scale.is_number() ? Vector3::One() * ReadNumber(s, scale, Key(place, "scale"))
                                        : ReadVec3(s, scale, Key(place, "scale"));
    // A flat or vast object breaks the physics under it: colliders of no size, a car that
    // cannot reach the next checkpoint.
    constexpr float kSmallest = 0.001f, kLargest = 1000.0f;
    for (float c : {k.x, k.y, k.z})
      if (!(std::fabs(c) >= kSmallest && std::fabs(c) <= kLargest))
        s.Fail(Key(place, "scale"), Format("a scale of {0} is out of range (each axis {1} to {2}, either sign)", c,
                                           kSmallest, kLargest));
    t.SetLocalScale(k);
  }
}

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
  Json rest = Json::object();
  if (v.contains("scale")) rest["scale"] = v["scale"];
  if (v.contains("rotation")) {
    // A plain number turns the element in its own plane.
    const Json& rotation = v["rotation"];
    rest["rotation"] = rotation.is_number() ? Json::array({0, 0, rotation}) : rotation;
  }
  ReadTransform(s, rest, place, object);
}

void ReadBehaviour(BuildScope& s, const Json& v, const std::string& place, SceneObject& object) {
  if (!v.is_object()) s.Fail(place, "expected a behaviour {\"type\": name, fields...}, got " + Kind(v));
  if (!v.contains("type")) s.Fail(place, "a behaviour needs a \"type\"");
  std::string type = ReadString(s, v["type"], Key(place, "type"));
  const TypeInfo* info = TypeRegistry::Global().FindByName(type);
  if (!info) s.Fail(Key(place, "type"), "unknown behaviour type \"" + type + "\"");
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

SceneObject* BuildObject(BuildScope& s, const Json& v, const std::string& place, Scene& scene, SceneObject* parent,
                         const std::string* defaultName, SceneObject** created);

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
  if (v.contains("transform") && v.contains("rect"))
    s.Fail(place, "an object has a \"transform\" or a \"rect\", not both");
  if (v.contains("transform")) ReadTransform(s, v["transform"], Key(place, "transform"), object);
  if (v.contains("rect")) ReadRect(s, v["rect"], Key(place, "rect"), object);
  if (v.contains("behaviours")) {
    const Json& list = v["behaviours"];
    if (!list.is_array()) s.Fail(Key(place, "behaviours"), "expected a list of behaviours, got " + Kind(list));
    for (std::size_t i = 0; i < list.size(); ++i) ReadBehaviour(s, list[i], Index(Key(place, "behaviours"), i), object);
  }
  if (v.contains("children")) {
    const Json& list = v["children"];
    if (!list.is_array()) s.Fail(Key(place, "children"), "expected a list of objects, got " + Kind(list));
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
    if (entry.contains("id") && (entry.contains("target") || entry.contains("behaviour")))
      copy.Fail(at, "give either \"id\" or \"target\"/\"behaviour\", not both");
    if (!entry.contains("id") && !entry.contains("behaviour"))
      copy.Fail(at, "name the behaviour to set: \"behaviour\" (with \"target\", default \".\") or \"id\"");
    std::string id = entry.contains("id") ? ReadString(copy, entry["id"], Key(at, "id")) : "";
    std::string path = entry.contains("target") ? ReadString(copy, entry["target"], Key(at, "target")) : ".";
    std::string type = entry.contains("behaviour") ? ReadString(copy, entry["behaviour"], Key(at, "behaviour")) : "";
    Behaviour* behaviour = copy.FindBehaviour(entry.contains("id") ? &id : nullptr, path,
                                              entry.contains("behaviour") ? &type : nullptr, at,
                                              [](Behaviour*) { return true; });
    const TypeInfo* info = TypeRegistry::Global().FindFor(*behaviour);
    for (const auto& [key, value] : entry.items()) {
      if (key == "id" || key == "target" || key == "behaviour") continue;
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
  constexpr int kMaxNesting = 16;
  const std::string at = Key(place, "template");
  std::string templateName = ReadString(s, v["template"], at);
  if (s.depth >= kMaxNesting) s.Fail(at, "templates nested too deep: does \"" + templateName + "\" contain itself?");
  std::shared_ptr<const Source> source = s.library.Find(templateName, s.file, at);
  // A template whose root is itself an instance is named by the copy made of it.
  std::string name = v.contains("name") ? ReadObjectName(s, v["name"], Key(place, "name"))
                     : defaultName      ? *defaultName
                                        : templateName;
  auto copy = std::make_shared<BuildScope>(source->document->file, *source->library, s.lookupScene);
  copy->check = s.check;
  copy->depth = s.depth + 1;
  SceneObject* root = nullptr;
  BuildObject(*copy, *source->node, source->place, scene, parent, &name, &root);
  if (created && !*created) *created = root;
  root->SetName(name);
  copy->copyRoot = root;
  ApplyObjectKeys(s, v, place, scene, *root);
  if (v.contains("set")) ApplySettings(*copy, v["set"], Key(place, "set"));
  s.pending.push_back([copy, source] { copy->ResolveAll(); });
  return root;
}

// Builds one object description and its subtree; `created` gets the object as soon as it
// exists, so a caller can take a half-built copy down again.
SceneObject* BuildObject(BuildScope& s, const Json& v, const std::string& place, Scene& scene, SceneObject* parent,
                         const std::string* defaultName, SceneObject** created) {
  // Each file's nesting is bounded when it is read; templates inside templates add up.
  constexpr int kMaxObjectDepth = 100;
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
    auto [name, source] = check.queue.back();
    check.queue.pop_back();
    if (!check.done.insert(source->node).second) continue;
    Scene scratch(engine, "(template check)");
    BuildScope s{source->document->file, *source->library, check.lookupScene};
    s.check = &check;
    BuildCopy(s, *source, name, scratch, nullptr);
  }
}

// Objects and behaviours of an object and everything under it.
std::size_t PartsOf(const SceneObject& object) {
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
        parts += PartsOf(*built);
        if (parts > kMaxParts)
          s.Fail(Index("objects", i), Format("the scene has more than {0} objects and behaviours (templates included), "
                                             "too many to load",
                                             kMaxParts));
      }
    }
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

SceneRegistry::Builder SceneFileLoader::FileBuilder(std::string path) const {
  return [loader = *this, path = std::move(path)](Scene& scene) { loader.LoadFile(path, scene); };
}

namespace {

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
