/*
 * Swaps the car selection screen with the main menu by element name, through UIManager, whose
 * instance must be set before either call.
 */
#include "frontend/CarSelectionPanel.h"

#include "platform/core/reflect/TypeBuilder.h"
#include "ui/UIManager.h"

namespace ragdash {

void CarSelectionPanel::Describe(platform::TypeBuilder<CarSelectionPanel>& t) {
  t.Field("previousButton", &CarSelectionPanel::previousButton)
      .Field("nextButton", &CarSelectionPanel::nextButton)
      .Method("ShowPanel", &CarSelectionPanel::ShowPanel)
      .Method("HidePanel", &CarSelectionPanel::HidePanel);
}

void CarSelectionPanel::ShowPanel() {
  // Shown before the other is hidden, as in HidePanel, so no step asks for both off.
  UIManager::instance->ShowUiElement("CarSelectionPanel");
  UIManager::instance->HideUiElement("MainMenu");
}

void CarSelectionPanel::HidePanel() {
  UIManager::instance->ShowUiElement("MainMenu");
  UIManager::instance->HideUiElement("CarSelectionPanel");
}

}  // namespace ragdash
