/*
 * Swaps the car showroom screen and the main menu through the UI manager: showing one hides the
 * other.
 */
#include "frontend/CarSelectionPanel.h"

#include "ui/UIManager.h"

namespace ragdash {

void CarSelectionPanel::ShowPanel() {
  UIManager::instance->ShowUiElement("CarSelectionPanel");
  UIManager::instance->HideUiElement("MainMenu");
}

void CarSelectionPanel::HidePanel() {
  UIManager::instance->ShowUiElement("MainMenu");
  UIManager::instance->HideUiElement("CarSelectionPanel");
}

}  // namespace ragdash
