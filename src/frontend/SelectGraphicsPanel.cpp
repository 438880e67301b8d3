/*
 * Swaps the graphics choice and the main menu by showing one UI element and hiding the other.
 */
#include "frontend/SelectGraphicsPanel.h"

#include "platform/core/reflect/TypeBuilder.h"
#include "ui/UIManager.h"

namespace ragdash {

void SelectGraphicsPanel::Describe(platform::TypeBuilder<SelectGraphicsPanel>& t) {
  t.Method("ShowPanel", &SelectGraphicsPanel::ShowPanel).Method("HidePanel", &SelectGraphicsPanel::HidePanel);
}

void SelectGraphicsPanel::ShowPanel() {
  UIManager::instance->ShowUiElement("SelectGraphicsPanel");
  UIManager::instance->HideUiElement("MainMenu");
}

// Settings::SetGrahics calls this once a choice has been applied and stored.
void SelectGraphicsPanel::HidePanel() {
  UIManager::instance->ShowUiElement("MainMenu");
  UIManager::instance->HideUiElement("SelectGraphicsPanel");
}

}  // namespace ragdash
