/*
 * Swaps the ragdoll selection screen and the main menu, one taking the other's place.
 */
#include "frontend/RagdollSelectionPanel.h"

#include "platform/core/reflect/TypeBuilder.h"
#include "ui/UIManager.h"

namespace ragdash {

void RagdollSelectionPanel::Describe(platform::TypeBuilder<RagdollSelectionPanel>& t) {
  t.Field("previousButton", &RagdollSelectionPanel::previousButton)
      .Field("nextButton", &RagdollSelectionPanel::nextButton)
      .Method("ShowPanel", &RagdollSelectionPanel::ShowPanel)
      .Method("HidePanel", &RagdollSelectionPanel::HidePanel);
}

void RagdollSelectionPanel::ShowPanel() {
  // Both directions show the incoming screen before hiding the outgoing one, so at no point are
  // both hidden by the swap.
  UIManager::instance->ShowUiElement("RagdollSelectionPanel");
  UIManager::instance->HideUiElement("MainMenu");
}

void RagdollSelectionPanel::HidePanel() {
  UIManager::instance->ShowUiElement("MainMenu");
  UIManager::instance->HideUiElement("RagdollSelectionPanel");
}

}  // namespace ragdash
