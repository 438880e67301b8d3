#pragma once

// Reads a scene file's values into the fields of behaviours, through the type registry's field
// conversions: numbers, vectors, colours, names of enumerations, references (resolved when the
// build ends), callback lists, templates and asset paths, each fault named by its place.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/reflect/Argument.h"
#include "platform/core/reflect/FieldReader.h"
#include "platform/core/reflect/TypeInfo.h"
#include "platform/core/math/Vector2.h"
#include "platform/core/math/Vector3.h"
#include "platform/scenefile/BuildScope.h"

namespace ragdash::platform::scenefile {

// Checks that `v` is an object whose keys are all among `allowed`.
void ExpectKeys(const BuildScope& s, const Json& v, const std::string& place, const std::vector<std::string>& allowed, const std::string& what);
float ReadNumber(const BuildScope& s, const Json& v, const std::string& place);
int ReadWholeNumber(const BuildScope& s, const Json& v, const std::string& place);
std::vector<float> ReadNumbers(const BuildScope& s, const Json& v, const std::string& place, std::size_t count, const std::string& shape);
Vector2 ReadVec2(const BuildScope& s, const Json& v, const std::string& place);
Vector3 ReadVec3(const BuildScope& s, const Json& v, const std::string& place);
std::string ReadString(const BuildScope& s, const Json& v, const std::string& place);

// `{"ref": path}`, `{"ref": path, "behaviour": type}` or `{"id": id}`, checked for shape.
void CheckReferenceShape(const BuildScope& s, const Json& v, const std::string& place, bool objectOnly);

// The constant argument of an authored call, for a method taking `kind`.
Argument ReadArgument(BuildScope& s, ArgumentKind kind, const Json& v, const std::string& place, const std::string& method);

// One value of a scene file as the field conversions read it.
class JsonFieldReader final : public FieldReader {
 public:
  JsonFieldReader(BuildScope& scope, const Json& value, std::string place)
      : s_(scope), v_(value), place_(std::move(place)) {}

  void ReadInt(int& value) override;
  void ReadFloat(float& value) override;
  void ReadBool(bool& value) override;
  void ReadText(std::string& value) override;
  void ReadVector2(Vector2& value) override;
  void ReadVector3(Vector3& value) override;
  void ReadQuaternion(Quaternion& value) override;
  void ReadColor(Color& value) override;
  void ReadEnum(int& value, const EnumNameTable& names) override;
  void ReadArray(const std::function<void(std::size_t)>& resize,
                 const std::function<void(std::size_t, FieldReader&)>& element) override;
  void ReadStruct(const std::vector<FieldInfo>& fields, void* target) override;
  void ReadObjectRef(std::function<void(SceneObject*)> assign) override;
  void ReadBehaviourRef(std::function<bool(Behaviour*)> tryAssign) override;
  void ReadCallbacks(CallbackList& list) override;
  void ReadTemplate(TemplateRef& value) override;
  void ReadAssetPath(std::string& path) override;
  Engine& GetEngine() override;

  // Reads one field, naming the place in whatever the field's own conversion throws.
  static void ReadField(BuildScope& s, const FieldInfo& field, void* owner, const Json& value, const std::string& place);

 private:
  static void ResolveCall(BuildScope& s, const Json& call, const std::string& place, CallbackList& list);

  BuildScope& s_;
  const Json& v_;
  std::string place_;
};

}  // namespace ragdash::platform::scenefile
