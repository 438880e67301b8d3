/*
 * Registers the click list and interactable flag by name; the pressed state stays unregistered.
 */
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/ui/Clickable.h"

namespace ragdash::platform {

void Clickable::Describe(TypeBuilder<Clickable>& t) {
  t.Field("onClick", &Clickable::onClick_).Field("interactable", &Clickable::interactable_);
}

}  // namespace ragdash::platform
