/*
 * Calls behaviour hooks directly, so that tests can deliver trigger and visibility events without
 * the systems that normally send them.
 */
#include "support/ContactInjection.h"

#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/physics/Collider.h"

namespace ragdash::test {
using namespace platform;
namespace {

// A snapshot of references, since a hook may add or destroy behaviours while the caller is still
// looping.
std::vector<Ref<Behaviour>> BehavioursOf(SceneObject& object) {
  std::vector<Ref<Behaviour>> targets;
  for (Behaviour* b : object.Behaviours()) targets.emplace_back(b);
  return targets;
}

}  // namespace

void InjectTriggerContact(SceneObject& triggerObject, Collider& other) {
  // Lets the loop stop delivering once a hook has destroyed the collider.
  Ref<Collider> keep(&other);
  for (auto& target : BehavioursOf(triggerObject))
    if (target && keep) BehaviourHooks::TriggerBegin(*target, other);
}

void InjectVisibility(SceneObject& object, bool visible) {
  for (auto& target : BehavioursOf(object)) {
    if (!target) continue;
    if (visible) BehaviourHooks::Visible(*target);
    else BehaviourHooks::Invisible(*target);
  }
}

}  // namespace ragdash::test
