/*
 * Reads a JSON file into a struct through its field descriptions and reports a failure as text
 * instead of throwing. The file is parsed whole, then a reader is made for the root value, and
 * each list item or record field gets a reader of its own, one level deeper, that carries its
 * place in the document. A value of the wrong kind throws from whatever depth it sits at, and the
 * outermost call turns that into the returned message.
 */
#include "platform/scenefile/DataFile.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/reflect/FieldReader.h"
#include "platform/core/reflect/TypeInfo.h"

namespace ragdash::platform {
namespace {

using Json = nlohmann::json;

// Thrown inside this file's reader and caught as a std::exception in DataFile::Read, which puts
// the path in front.
struct DataError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Kind(const Json& v) {
  if (v.is_null()) return "null";
  if (v.is_boolean()) return "a flag";
  if (v.is_number()) return "a number";
  if (v.is_string()) return "a text";
  if (v.is_array()) return "a list";
  return "a record";
}

// Holds its JSON value by reference, so the parsed document must outlive it. A reader serves one
// value; nested values get short-lived readers on the stack.
class DataFieldReader final : public FieldReader {
 public:
  DataFieldReader(const Json& value, std::string place) : v_(value), place_(std::move(place)) {}

  void ReadInt(int& value) override {
    if (!v_.is_number_integer() || v_.get<long long>() < std::numeric_limits<int>::min() ||
        v_.get<long long>() > std::numeric_limits<int>::max())
      Fail("expected a whole number, got " + Kind(v_));
    value = v_.get<int>();
  }
  void ReadFloat(float& value) override {
    if (!v_.is_number() || !std::isfinite(v_.get<double>())) Fail("expected a number, got " + Kind(v_));
    value = v_.get<float>();
  }
  void ReadBool(bool& value) override {
    if (!v_.is_boolean()) Fail("expected true or false, got " + Kind(v_));
    value = v_.get<bool>();
  }
  void ReadText(std::string& value) override {
    if (!v_.is_string()) Fail("expected a text, got " + Kind(v_));
    value = v_.get<std::string>();
  }
  void ReadEnum(int& value, const EnumNameTable& names) override {
    std::string listed;
    // The list of names grows while searching, so it is complete just when nothing matched and the
    // message needs it.
    for (const auto& [name, number] : names) {
      if ((v_.is_string() && v_.get<std::string>() == name) || (v_.is_number_integer() && v_.get<long long>() == number)) {
        value = number;
        return;
      }
      listed += (listed.empty() ? "" : ", ") + name;
    }
    Fail("expected one of " + listed + ", got " + (v_.is_string() ? "\"" + v_.get<std::string>() + "\"" : v_.dump()));
  }
  void ReadArray(const std::function<void(std::size_t)>& resize,
                 const std::function<void(std::size_t, FieldReader&)>& element) override {
    if (!v_.is_array()) Fail("expected a list, got " + Kind(v_));
    // Sized before the first element is read, so that each index handed to `element` has its slot.
    resize(v_.size());
    for (std::size_t i = 0; i < v_.size(); ++i) {
      DataFieldReader item(v_[i], place_ + "[" + std::to_string(i) + "]");
      element(i, item);
    }
  }
  void ReadStruct(const std::vector<FieldInfo>& fields, void* target) override {
    if (!v_.is_object()) Fail("expected a record, got " + Kind(v_));
    // Walks the described fields, not the file's keys: a missing key leaves the field's value as
    // it was. A key set to null is not missing and goes to the field's reader.
    for (const FieldInfo& field : fields) {
      auto found = v_.find(field.name);
      if (found == v_.end()) continue;
      // Places grow as "cars", "cars[2]", "cars[2].mass"; the root's is empty, so no dot is put in
      // front of the first name.
      DataFieldReader item(*found, place_.empty() ? field.name : place_ + "." + field.name);
      field.read(target, item);
    }
  }

  void ReadVector2(Vector2&) override { Unsupported(); }
  void ReadVector3(Vector3&) override { Unsupported(); }
  void ReadQuaternion(Quaternion&) override { Unsupported(); }
  void ReadColor(Color&) override { Unsupported(); }
  void ReadObjectRef(std::function<void(SceneObject*)>) override { Unsupported(); }
  void ReadBehaviourRef(std::function<bool(Behaviour*)>) override { Unsupported(); }
  void ReadCallbacks(CallbackList&) override { Unsupported(); }
  void ReadTemplate(TemplateRef&) override { Unsupported(); }
  // Taken as plain text: whether the file exists is not looked up here.
  void ReadAssetPath(std::string& path) override { ReadText(path); }
  Engine& GetEngine() override {
    Unsupported();
    throw DataError("");
  }

 private:
  [[noreturn]] void Fail(const std::string& why) const { throw DataError((place_.empty() ? "" : place_ + ": ") + why); }
  [[noreturn]] void Unsupported() const { Fail("a data file holds no such field"); }

  const Json& v_;
  std::string place_;
};

}  // namespace

std::string DataFile::Read(const std::string& path, const std::vector<FieldInfo>& fields, void* target) {
  std::ifstream in(path, std::ios::binary);
  std::error_code error;
  // Opening a directory as a stream can succeed on some systems, so it is ruled out separately.
  // The error_code overload keeps that query from throwing.
  if (!in || std::filesystem::is_directory(path, error)) return path + ": the file cannot be read";
  std::ostringstream text;
  text << in.rdbuf();
  // With exceptions off, malformed text, an empty file included, gives a discarded value instead
  // of a throw.
  Json document = Json::parse(text.str(), nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  if (document.is_discarded()) return path + ": not JSON";
  try {
    DataFieldReader reader(document, "");
    reader.ReadStruct(fields, target);
  } catch (const std::exception& e) {
    // Catches more than DataError, so a standard exception thrown by a field's own read function
    // is reported the same way.
    return path + ": " + e.what();
  }
  return {};
}

}  // namespace ragdash::platform
