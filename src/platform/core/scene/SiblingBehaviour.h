#pragma once

#include <cstdint>

#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash::platform {

// A behaviour of an object, found as GetBehaviour finds it (the first live one of its kind) and
// kept for the calls after, so that a hook run every step does not search the object each time.
// Behaviours join an object at the end of its list, so the one kept stays the first until it is
// destroyed, and an object with none has none until a behaviour is added somewhere.
template <typename T>
class SiblingBehaviour {
 public:
  T* Get(const SceneObject& object) const {
    if (T* kept = kept_.Get(); kept && !kept->IsDestroyed()) return kept;
    if (missing_ && addedAtMiss_ == SceneObject::BehavioursAdded()) return nullptr;
    T* found = object.GetBehaviour<T>();
    kept_.Reset(found);
    missing_ = !found;
    addedAtMiss_ = SceneObject::BehavioursAdded();
    return found;
  }

 private:
  mutable Ref<T> kept_;
  mutable bool missing_ = false;
  mutable std::uint64_t addedAtMiss_ = 0;
};

}  // namespace ragdash::platform
