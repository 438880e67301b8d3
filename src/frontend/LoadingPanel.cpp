/*
 * Starts the loading animation when the screen is shown, or does nothing without an animator.
 */
#include "frontend/LoadingPanel.h"

#include "platform/core/scene/SceneObject.h"
#include "platform/render/Animator.h"

namespace ragdash {

void LoadingPanel::ShowPanel() {
  if (auto* animator = Object().GetBehaviour<platform::Animator>()) animator->SetTrigger("Animate");
}

}  // namespace ragdash
