/*
 * Keeps animation triggers pending by name until something consumes them; setting one twice before
 * then fires it once, though the history records both calls.
 */
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/render/Animator.h"

namespace ragdash::platform {

void Animator::Describe(TypeBuilder<Animator>& t) { t.Method("SetTrigger", &Animator::SetTrigger); }

void Animator::SetTrigger(const std::string& name) {
  pendingTriggers_.insert(name);
  triggerHistory_.push_back(name);
}

bool Animator::ConsumeTrigger(std::string_view name) {
  auto it = pendingTriggers_.find(name);
  if (it == pendingTriggers_.end()) return false;
  // Erasing it makes the next call return false until the trigger is set again.
  pendingTriggers_.erase(it);
  return true;
}

float Animator::GetFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

}  // namespace ragdash::platform
