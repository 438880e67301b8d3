#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/scene/Behaviour.h"

namespace ragdash::platform {

// An animation controller's parameters by name: triggers and floats. Headless it records them;
// a window backend may drive visuals from them. A trigger stays set until it is consumed or reset.
class Animator : public Behaviour {
 public:
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name) { pendingTriggers_.erase(name); }
  bool IsTriggerSet(std::string_view name) const { return pendingTriggers_.find(name) != pendingTriggers_.end(); }
  // Clears a set trigger and tells whether it was set (what a state machine does on firing).
  bool ConsumeTrigger(std::string_view name);
  void SetFloat(const std::string& name, float value) { floats_[name] = value; }
  // 0 for a parameter never set.
  float GetFloat(std::string_view name) const;
  // Every trigger set so far, in order.
  const std::vector<std::string>& TriggerHistory() const { return triggerHistory_; }

  static void Describe(TypeBuilder<Animator>& t);

 private:
  std::set<std::string, std::less<>> pendingTriggers_;
  std::map<std::string, float, std::less<>> floats_;
  std::vector<std::string> triggerHistory_;
};

}  // namespace ragdash::platform
