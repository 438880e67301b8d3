#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/math/Color.h"
#include "platform/core/scene/ObjectTemplate.h"
#include "platform/core/math/Quaternion.h"
#include "platform/core/math/Vector2.h"
#include "platform/core/math/Vector3.h"

namespace ragdash::platform {

class Behaviour;
class CallbackList;
class Engine;
class SceneObject;
struct FieldInfo;

using EnumNameTable = std::vector<std::pair<std::string, int>>;

// The source of a scene-authored field value. A scene file loader implements it; FieldTraits
// turns each C++ field type into the matching call. A reader reports what is wrong by throwing.
class FieldReader {
 public:
  virtual ~FieldReader() = default;
  virtual void ReadInt(int& value) = 0;
  virtual void ReadFloat(float& value) = 0;
  virtual void ReadBool(bool& value) = 0;
  virtual void ReadText(std::string& value) = 0;
  virtual void ReadVector2(Vector2& value) = 0;
  virtual void ReadVector3(Vector3& value) = 0;
  virtual void ReadQuaternion(Quaternion& value) = 0;
  virtual void ReadColor(Color& value) = 0;
  // An enumeration given by name or by number.
  virtual void ReadEnum(int& value, const EnumNameTable& names) = 0;
  // `resize` gets the element count first, then `element` reads each element in order.
  virtual void ReadArray(const std::function<void(std::size_t)>& resize,
                         const std::function<void(std::size_t, FieldReader&)>& element) = 0;
  virtual void ReadStruct(const std::vector<FieldInfo>& fields, void* target) = 0;
  // References resolve once the whole scene is built: `assign` is called then.
  virtual void ReadObjectRef(std::function<void(SceneObject*)> assign) = 0;
  // `tryAssign` is offered the referenced object's behaviours until it accepts one.
  virtual void ReadBehaviourRef(std::function<bool(Behaviour*)> tryAssign) = 0;
  virtual void ReadCallbacks(CallbackList& list) = 0;
  virtual void ReadTemplate(TemplateRef& value) = 0;
  // A file in the assets (a sound, a picture), as a path relative to the assets directory.
  virtual void ReadAssetPath(std::string& path) = 0;
  // The engine the objects are built in: asset loaders find its asset directory there.
  virtual Engine& GetEngine() = 0;
};

}  // namespace ragdash::platform
