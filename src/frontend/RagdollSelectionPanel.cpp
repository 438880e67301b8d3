/*
 * Swaps the driver selection screen with the main menu, in both directions showing the new screen
 * before hiding the old one.
 */
#include "frontend/RagdollSelectionPanel.h"

#include "ui/UIManager.h"

namespace ragdash {

void RagdollSelectionPanel::ShowPanel() {
  UIManager::instance->ShowUiElement("RagdollSelectionPanel");
  UIManager::instance->HideUiElement("MainMenu");
}

void RagdollSelectionPanel::HidePanel() {
  UIManager::instance->ShowUiElement("MainMenu");
  UIManager::instance->HideUiElement("RagdollSelectionPanel");
}

}  // namespace ragdash
