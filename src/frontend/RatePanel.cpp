#include "frontend/RatePanel.h"

#include "data/DataManager.h"
#include "ui/UIManager.h"

namespace ragdash {

void RatePanel::ShowPanel() {
  if (!DataManager::Instance().Rated()) UIManager::instance->ShowUiElement("RatePanel");
}

void RatePanel::HidePanel() { UIManager::instance->HideUiElement("RatePanel"); }

void RatePanel::Rate() {
  DataManager::Instance().setRated(true);
  HidePanel();
}

}  // namespace ragdash
