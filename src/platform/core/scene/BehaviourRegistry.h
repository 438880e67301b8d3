#pragma once

#include <algorithm>
#include <vector>

namespace ragdash::platform {

// The behaviours of one kind that are active and enabled, in the order they joined, so that a
// per-frame pass walks a list instead of the scene tree. Members join on their enable hook and
// leave on their disable hook (destruction and deactivation included).
template <typename T>
class BehaviourRegistry {
 public:
  void Join(T& member) {
    if (std::find(members_.begin(), members_.end(), &member) == members_.end()) members_.push_back(&member);
  }
  void Leave(T& member) { std::erase(members_, &member); }
  const std::vector<T*>& Members() const { return members_; }

 private:
  std::vector<T*> members_;
};

}  // namespace ragdash::platform
