/*
 * Swaps this panel and the main menu through UIManager, showing the incoming element before hiding
 * the outgoing one in both directions.
 */
#include "frontend/SelectGraphicsPanel.h"

#include "ui/UIManager.h"

namespace ragdash {

void SelectGraphicsPanel::ShowPanel() {
  UIManager::instance->ShowUiElement("SelectGraphicsPanel");
  UIManager::instance->HideUiElement("MainMenu");
}

void SelectGraphicsPanel::HidePanel() {
  UIManager::instance->ShowUiElement("MainMenu");
  UIManager::instance->HideUiElement("SelectGraphicsPanel");
}

}  // namespace ragdash
