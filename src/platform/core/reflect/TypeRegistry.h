#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/reflect/TypeInfo.h"

namespace ragdash::platform {

class Behaviour;

// Every behaviour type the engine can create by name, with its scene-authored fields and the
// methods that messages, callback lists and scene files may call. Each type declares these in its
// own `static void Describe(TypeBuilder<T>&)`; each game library registers its types in one
// function (RegisterXxxTypes) that the executable and the tests call.
class TypeRegistry {
 public:
  static TypeRegistry& Global();

  template <typename T>
  const TypeInfo& Register(std::string name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = typeid(T);
    TypeBuilder<T> builder(*info);
    if constexpr (requires { T::Describe(builder); }) T::Describe(builder);
    if constexpr (std::is_base_of_v<Behaviour, T>) {
      info->fieldOwner = [](Behaviour* b) -> void* { return static_cast<T*>(b); };
      if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info->create = []() -> std::unique_ptr<Behaviour> { return std::make_unique<T>(); };
      }
    }
    return Add(std::move(info));
  }

  const TypeInfo* FindByName(std::string_view name) const;
  const TypeInfo* FindByType(std::type_index type) const;
  const TypeInfo* FindFor(const Behaviour& behaviour) const;
  std::vector<const TypeInfo*> All() const;

 private:
  const TypeInfo& Add(std::unique_ptr<TypeInfo> info);

  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::map<std::string, const TypeInfo*, std::less<>> byName_;
  std::map<std::type_index, const TypeInfo*> byType_;
};

}  // namespace ragdash::platform
