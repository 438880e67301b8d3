#include "frontend/PausePanel.h"

#include "platform/core/Engine.h"
#include "ui/UIManager.h"

namespace ragdash {

void PausePanel::ShowPanel() {
  UIManager::instance->ShowUiElement("PausePanel");
  UIManager::instance->HideUiElement("GameUI");
  GetEngine().Time().SetTimeScale(0);
}

void PausePanel::HidePanel() {
  UIManager::instance->HideUiElement("PausePanel");
  UIManager::instance->ShowUiElement("GameUI");
  GetEngine().Time().SetTimeScale(1);
}

}  // namespace ragdash
