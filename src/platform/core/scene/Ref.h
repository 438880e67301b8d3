#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "platform/core/scene/Lived.h"

namespace ragdash::platform {

// Thrown when code goes through an empty reference; the engine logs it and ends that hook.
class NullReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A liveness-checked reference to a scene object, a behaviour, or an interface one of them
// implements. It reads as empty once its target is destroyed or its scene unloaded.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : target_(other.Get()), watch_(other.watch_) {
    if (!target_) watch_.reset();
  }

  T* Get() const { return watch_.expired() ? nullptr : target_; }
  T* operator->() const {
    T* target = Get();
    if (!target) throw NullReference("reference to a destroyed or missing object");
    return target;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

  void Reset(T* target = nullptr) {
    target_ = target;
    watch_.reset();
    if (!target) return;
    const Lived* lived = nullptr;
    if constexpr (std::is_base_of_v<Lived, T>) {
      lived = target;
    } else {
      lived = dynamic_cast<const Lived*>(target);
    }
    if (lived) {
      watch_ = lived->Watch();
    } else {
      target_ = nullptr;  // only scene-owned things can be referenced
    }
  }

 private:
  template <typename U>
  friend class Ref;
  T* target_ = nullptr;
  std::weak_ptr<void> watch_;
};

}  // namespace ragdash::platform
