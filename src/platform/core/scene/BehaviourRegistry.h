#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ragdash::platform {

// The behaviours of one kind that are active and enabled, in the order they joined, so that a
// per-frame pass walks a list instead of the scene tree. Members join on their enable hook and
// leave on their disable hook (destruction and deactivation included).
template <typename T>
class BehaviourRegistry {
 public:
  void Join(T& member) {
    if (std::find(members_.begin(), members_.end(), &member) != members_.end()) return;
    members_.push_back(&member);
    ++revision_;
  }
  void Leave(T& member) {
    if (std::erase(members_, &member) > 0) ++revision_;
  }
  // What a member's registration hook does.
  void JoinOrLeave(T& member, bool joined) {
    if (joined) Join(member);
    else Leave(member);
  }
  const std::vector<T*>& Members() const { return members_; }
  // Changes whenever a member joins or leaves, so that what is derived from the list can be kept.
  std::uint64_t Revision() const { return revision_; }

 private:
  std::vector<T*> members_;
  std::uint64_t revision_ = 0;
};

}  // namespace ragdash::platform
