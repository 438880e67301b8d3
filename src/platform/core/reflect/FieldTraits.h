/*
 * Maps each supported C++ field type, at compile time, to the FieldReader call that fills it.
 * Simple values go straight to one call, enums pass through an int, and described structs hand
 * over their field table. Vectors and structs lead back into FieldTraits for their parts, so they
 * can nest. References are filled from a callback that may run long after Read has returned.
 */
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/time/CallbackList.h"
#include "platform/core/reflect/FieldReader.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/reflect/TypeInfo.h"

namespace ragdash::platform {

class Behaviour;
class SceneObject;

// Names of an enumeration's values, for scene files. Specialise next to the enum:
//   template <> struct EnumNames<RaceMode> { static EnumNameTable Table() { return {...}; } };
template <typename E>
struct EnumNames;

template <typename T>
struct StructFields;  // defined in TypeBuilder.h

// The second parameter lets the enable_if specialisations below match whole families of types,
// such as all enums.
template <typename T, typename = void>
struct FieldTraits {
  // The condition depends on T, so it fails only when a type that no specialisation matches is
  // actually used.
  static_assert(sizeof(T) == 0, "no FieldTraits for this field type");
};

#define RAGDASH_SIMPLE_FIELD(Type, Call)                                 \
  template <>                                                            \
  struct FieldTraits<Type> {                                             \
    static void Read(FieldReader& reader, Type& value) { reader.Call(value); } \
  };
RAGDASH_SIMPLE_FIELD(int, ReadInt)
RAGDASH_SIMPLE_FIELD(float, ReadFloat)
RAGDASH_SIMPLE_FIELD(bool, ReadBool)
RAGDASH_SIMPLE_FIELD(std::string, ReadText)
RAGDASH_SIMPLE_FIELD(Vector2, ReadVector2)
RAGDASH_SIMPLE_FIELD(Vector3, ReadVector3)
RAGDASH_SIMPLE_FIELD(Quaternion, ReadQuaternion)
RAGDASH_SIMPLE_FIELD(Color, ReadColor)
RAGDASH_SIMPLE_FIELD(CallbackList, ReadCallbacks)
RAGDASH_SIMPLE_FIELD(TemplateRef, ReadTemplate)
#undef RAGDASH_SIMPLE_FIELD

template <typename E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void Read(FieldReader& reader, E& value) {
    // Starts from the field's current value, so a reader that leaves the number alone leaves the
    // field unchanged.
    int number = static_cast<int>(value);
    reader.ReadEnum(number, EnumNames<E>::Table());
    value = static_cast<E>(number);
  }
};

template <typename T>
struct FieldTraits<std::vector<T>> {
  static void Read(FieldReader& reader, std::vector<T>& value) {
    // The vector gets its full size before any element is read. Reference callbacks keep the
    // address of value[i], so growing it element by element would leave them dangling.
    reader.ReadArray([&](std::size_t count) { value.assign(count, T{}); },
                     [&](std::size_t i, FieldReader& element) { FieldTraits<T>::Read(element, value[i]); });
  }
};

template <typename T>
struct FieldTraits<Ref<T>> {
  static void Read(FieldReader& reader, Ref<T>& value) {
    if constexpr (std::is_same_v<T, SceneObject>) {
      // The callback holds the field by reference, so the owner must stay at the same address
      // until references are resolved.
      reader.ReadObjectRef([&value](SceneObject* object) { value = Ref<SceneObject>(object); });
    } else {
      reader.ReadBehaviourRef([&value](Behaviour* behaviour) {
        auto* target = dynamic_cast<T*>(behaviour);
        // Returning false asks the reader for the object's next behaviour, so the first one
        // convertible to T is taken.
        if (!target) return false;
        value = Ref<T>(target);
        return true;
      });
    }
  }
};

// Plain structs that declare `static void Describe(TypeBuilder<T>&)`.
template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_class_v<T> && requires { &T::Describe; }>> {
  static void Read(FieldReader& reader, T& value) {
    reader.ReadStruct(StructFields<T>::Get(), &value);
  }
};

}  // namespace ragdash::platform
