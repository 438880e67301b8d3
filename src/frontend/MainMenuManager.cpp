/*
 * Brings the menu scene into a playable state on its first frame, then announces a newly unlocked
 * career event shortly afterwards. The stored graphics choice decides which screen opens: without
 * one the selection panel is shown, and with a known one its profile is applied before the main
 * menu appears. The announcement depends on a stored flag, which is cleared once handled so that
 * it appears once per unlock.
 */
#include "frontend/MainMenuManager.h"

#include "data/DataManager.h"
#include "frontend/Settings.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/time/Engine.h"
#include "platform/core/log/Log.h"
#include "platform/core/time/Task.h"
#include "platform/render/RenderQuality.h"
#include "platform/system/ServiceSettings.h"
#include "platform/system/SystemServices.h"
#include "ui/LoopAnimator.h"
#include "ui/UIManager.h"

namespace ragdash {

void MainMenuManager::Describe(platform::TypeBuilder<MainMenuManager>& t) {
  t.Field("careerButton", &MainMenuManager::careerButton)
      .Field("careerPanel", &MainMenuManager::careerPanel)
      .Method("CheckGraphicsSettings", &MainMenuManager::CheckGraphicsSettings)
      .Method("CheckForNewEvent", &MainMenuManager::CheckForNewEvent)
      .Method("ShowMainMenu", &MainMenuManager::ShowMainMenu)
      .Method("MoreGames", &MainMenuManager::MoreGames);
}

platform::Ref<MainMenuManager> MainMenuManager::instance;

void MainMenuManager::OnCreate() {
  // The first manager created keeps the role; a later one does not replace it while the reference
  // is set.
  if (!instance) instance = this;
}

void MainMenuManager::OnFirstFrame() {
  // PausePanel sets the time scale to 0 and its HidePanel sets it back to 1, so the menu sets 1
  // itself rather than rely on the pause having been closed.
  GetEngine().Time().SetTimeScale(1);
  CheckGraphicsSettings();
  // The string has to match the method name registered in Describe; a rename must change both.
  Invoke("CheckForNewEvent", 0.2f);
  GetEngine().Time().SetTargetFrameRate(60);
}

void MainMenuManager::CheckGraphicsSettings() {
  const SelectedGraphics graphics = DataManager::Of(GetEngine()).Graphics();
  if (graphics == SelectedGraphics::NotDefined) {
    Settings::instance->selectGraphicsPanel->ShowPanel();
    // Leaves before ShowMainMenu, so the player faces the graphics choice instead of the menu.
    return;
  }
  const platform::RenderQualityProfile* profile = Settings::instance->ProfileFor(graphics);
  if (!profile) return;  // any other stored number: nothing at all
  platform::RenderQuality::Of(GetEngine()).SetActive(*profile);
  ShowMainMenu();
}

void MainMenuManager::CheckForNewEvent() {
  DataManager data = DataManager::Of(GetEngine());
  if (!data.NewEventUnlocked()) return;
  // Winning the last race of the ladder opens a race that does not exist: nothing to announce.
  if (const CareerPanel* ladder = careerPanel.Get();
      ladder && data.UnlockedLevels() >= static_cast<int>(ladder->races.size())) {
    // With 10 races in the ladder, 9 unlocked levels go on to the announcement and 10 end here.
    // The flag is cleared all the same, or the check would repeat on each menu visit.
    data.SetNewEventUnlocked(false);
    return;
  }
  UIManager::instance->ShowUiElement("EventUnlockedPanel");
  LoopAnimator* animator = Object().GetBehaviour<LoopAnimator>();
  platform::Clickable* button = careerButton.Get();
  // A missing animator or button costs only the pulse: the panel is already up, and the flag is
  // still cleared below.
  if (animator && button) {
    animator->StartTask(animator->LoopAnimate(button->GetTransform(), 1.0f));
  } else {
    platform::Log::Error("MainMenuManager needs a LoopAnimator on its object and a careerButton to pulse.");
  }
  data.SetNewEventUnlocked(false);
}

void MainMenuManager::ShowMainMenu() { UIManager::instance->ShowUiElement("MainMenu"); }

void MainMenuManager::MoreGames() {
  platform::SystemServices::Of(GetEngine()).OpenUrl(platform::ServiceSettings::Of(GetEngine()).StoreDeveloperUrl);
}

}  // namespace ragdash
