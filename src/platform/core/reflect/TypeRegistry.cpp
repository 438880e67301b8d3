/*
 * Stores type descriptions and finds them by name or by C++ type. types_ owns them, while both
 * maps hold plain pointers that stay valid as the vector grows, because each description is a
 * separate heap object.
 */
#include "platform/core/reflect/TypeRegistry.h"

#include "platform/core/scene/Behaviour.h"

namespace ragdash::platform {

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  // A linear search in declaration order; the first of several equal names wins.
  for (const auto& field : fields)
    if (field.name == fieldName) return &field;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
  for (const auto& method : methods)
    if (method.name == methodName) return &method;
  return nullptr;
}

TypeRegistry& TypeRegistry::Global() {
  // Created on first use, so registration works even during static initialisation.
  static TypeRegistry registry;
  return registry;
}

const TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
  // Registering a type twice (several tests, say) keeps the first description.
  if (auto it = byType_.find(info->type); it != byType_.end()) return *it->second;
  const TypeInfo* raw = info.get();
  types_.push_back(std::move(info));
  // A different type registered under a name already taken replaces it here, though both can still
  // be found by type.
  byName_[raw->name] = raw;
  byType_[raw->type] = raw;
  return *raw;
}

const TypeInfo* TypeRegistry::FindByName(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::FindByType(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

// typeid gives the object's dynamic type, so an unregistered subclass finds nothing, not its
// base's entry.
const TypeInfo* TypeRegistry::FindFor(const Behaviour& behaviour) const { return FindByType(typeid(behaviour)); }

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> all;
  for (const auto& t : types_) all.push_back(t.get());
  return all;
}

}  // namespace ragdash::platform
