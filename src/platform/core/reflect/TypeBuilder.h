#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/core/reflect/Argument.h"
#include "platform/core/reflect/FieldTraits.h"
#include "platform/core/reflect/TypeInfo.h"

namespace ragdash::platform {

class Behaviour;
class SceneObject;

namespace detail {

// Left undefined, so registering a method with an unsupported parameter type does not compile.
template <typename A>
struct ArgumentTraits;
template <>
struct ArgumentTraits<int> {
  static constexpr ArgumentKind kind = ArgumentKind::Int;
  static int From(const Argument& a) {
    if (auto* v = std::get_if<int>(&a)) return *v;
    // Drops the fraction: 2.9 becomes 2 and -2.9 becomes -2.
    if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
    if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
    return 0;
  }
};
template <>
struct ArgumentTraits<float> {
  static constexpr ArgumentKind kind = ArgumentKind::Float;
  // Accepts an int as well, but a bool gives 0, unlike the int conversion.
  static float From(const Argument& a) {
    if (auto* v = std::get_if<float>(&a)) return *v;
    if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
    return 0.0f;
  }
};
template <>
struct ArgumentTraits<bool> {
  static constexpr ArgumentKind kind = ArgumentKind::Bool;
  static bool From(const Argument& a) {
    if (auto* v = std::get_if<bool>(&a)) return *v;
    // Any non-zero int is true; a float is not converted and gives false.
    if (auto* i = std::get_if<int>(&a)) return *i != 0;
    return false;
  }
};
template <>
struct ArgumentTraits<std::string> {
  static constexpr ArgumentKind kind = ArgumentKind::Text;
  static std::string From(const Argument& a) {
    if (auto* v = std::get_if<std::string>(&a)) return *v;
    return {};
  }
};
template <>
struct ArgumentTraits<SceneObject*> {
  static constexpr ArgumentKind kind = ArgumentKind::Object;
  static SceneObject* From(const Argument& a) {
    // The argument holds a Ref, which is asked for its object only now, at the time of the call.
    if (auto* v = std::get_if<Ref<SceneObject>>(&a)) return v->Get();
    return nullptr;
  }
};

}  // namespace detail

// Collects the fields and methods of T; used inside T::Describe.
template <typename T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // What T::Describe declares.
  static TypeInfo Described() {
    TypeInfo info;
    TypeBuilder builder(info);
    T::Describe(builder);
    return info;
  }

  template <typename F>
  TypeBuilder& Field(std::string name, F T::*member) {
    // The cast from void* adjusts nothing, so owner must have been made from a T*; a pointer to
    // one of its bases would be misread.
    info_.fields.push_back({std::move(name), [member](void* owner, FieldReader& reader) {
                              FieldTraits<F>::Read(reader, static_cast<T*>(owner)->*member);
                            }});
    return *this;
  }

  // A field whose value must pass `problem`, which gives why a value is refused (empty: it is
  // fine). A scene file with a refused value does not load; the loader names the file and place.
  template <typename F, typename Check>
    requires std::is_invocable_r_v<std::string, Check, const F&>
  TypeBuilder& Field(std::string name, F T::*member, Check problem) {
    info_.fields.push_back({std::move(name), [member, problem](void* owner, FieldReader& reader) {
                              F& value = static_cast<T*>(owner)->*member;
                              FieldTraits<F>::Read(reader, value);
                              if (std::string why = problem(std::as_const(value)); !why.empty())
                                throw std::invalid_argument(why);
                            }});
    return *this;
  }

  TypeBuilder& Method(std::string name, void (T::*method)()) {
    info_.methods.push_back({std::move(name), ArgumentKind::None,
                             [method](Behaviour& target, const Argument&) {
                               (static_cast<T&>(target).*method)();
                             }});
    return *this;
  }

  template <typename A>
  TypeBuilder& Method(std::string name, void (T::*method)(A)) {
    using Plain = std::remove_cvref_t<A>;
    // The parameter type is stripped of const and reference, so a method taking const std::string&
    // uses the std::string conversion. The converted temporary lives until the call ends, so the
    // method must not keep a reference to it.
    info_.methods.push_back({std::move(name), detail::ArgumentTraits<Plain>::kind,
                             [method](Behaviour& target, const Argument& argument) {
                               (static_cast<T&>(target).*method)(detail::ArgumentTraits<Plain>::From(argument));
                             }});
    return *this;
  }

  // Takes over the fields and methods a base class declares in its own Describe.
  template <typename Base>
  TypeBuilder& Inherit() {
    TypeInfo baseInfo = TypeBuilder<Base>::Described();
    for (auto& field : baseInfo.fields) {
      info_.fields.push_back({field.name, [read = field.read](void* owner, FieldReader& reader) {
                                read(static_cast<Base*>(static_cast<T*>(owner)), reader);
                              }});
    }
    for (auto& method : baseInfo.methods) info_.methods.push_back(method);
    return *this;
  }

  // Takes over the fields that a part T owns (a member whose type has its own Describe) declares,
  // read into that part: what Inherit is to a base class, for composition. A part's methods are
  // not taken: they are called on behaviours.
  template <typename Part>
  TypeBuilder& PartFields(Part T::*part) {
    TypeInfo partInfo = TypeBuilder<Part>::Described();
    for (auto& field : partInfo.fields) {
      info_.fields.push_back({field.name, [part, read = field.read](void* owner, FieldReader& reader) {
                                read(&(static_cast<T*>(owner)->*part), reader);
                              }});
    }
    return *this;
  }

 private:
  TypeInfo& info_;
};

// The field table of a plain struct that has a Describe, built once.
template <typename T>
struct StructFields {
  static const std::vector<FieldInfo>& Get() {
    static const std::vector<FieldInfo> fields = TypeBuilder<T>::Described().fields;
    return fields;
  }
};

}  // namespace ragdash::platform
