#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/reflect/Argument.h"

namespace ragdash::platform {

class Behaviour;
class FieldReader;

// One scene-authored field. `read` gets a pointer to the declaring type itself.
struct FieldInfo {
  std::string name;
  std::function<void(void* owner, FieldReader& reader)> read;
};

enum class ArgumentKind { None, Int, Float, Bool, Text, Object };

// One method callable by name: from messages, callback lists and delayed calls.
struct MethodInfo {
  std::string name;
  ArgumentKind argument = ArgumentKind::None;
  std::function<void(Behaviour& target, const Argument& argument)> call;
};

// What the engine knows of a behaviour type (or a plain struct used as a field).
struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  // Creates a fresh behaviour of this type; empty for plain structs and abstract types.
  std::function<std::unique_ptr<Behaviour>()> create;
  // Converts a behaviour of this type into the pointer its fields expect.
  std::function<void*(Behaviour*)> fieldOwner;

  const FieldInfo* FindField(std::string_view fieldName) const;
  const MethodInfo* FindMethod(std::string_view methodName) const;
};

}  // namespace ragdash::platform
