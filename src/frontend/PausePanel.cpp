#include "frontend/PausePanel.h"

#include <string>

#include "ads/GetJSON.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/time/Engine.h"
#include "platform/input/InputDevice.h"
#include "platform/input/KeyCode.h"
#include "platform/system/SystemServices.h"
#include "ui/UIManager.h"

namespace ragdash {

void PausePanel::Describe(platform::TypeBuilder<PausePanel>& t) {
  t.Method("ShowPanel", &PausePanel::ShowPanel).Method("HidePanel", &PausePanel::HidePanel);
}

namespace {

// A gamepad's back and start buttons, as the window backends number them.
constexpr int kGamepadBack = platform::KeyCode::JoystickButton0 + 6;
constexpr int kGamepadStart = platform::KeyCode::JoystickButton0 + 7;

// Screens that end the race or hold it; each takes the place of the race screen.
bool RaceScreenReplaced(UIManager& ui) {
  // Made once: asked every frame, the longer names were a string each to allocate.
  static const std::string kNames[] = {"CareerRaceFinishedPanel", "QuickRaceFinishedPanel", "RaceOverPanel",
                                       "SelectControlsPanel", "LoadingPanel"};
  for (const std::string& name : kNames)
    if (ui.IsShown(name)) return true;
  return false;
}

}  // namespace

void PausePanel::OnFrame() {
  const platform::InputDevice* input = GetEngine().Service<platform::InputDevice>();
  if (!input) return;
  // Away from the game (the page hidden, the phone turned): the race waits for the player.
  if (input->Interrupted()) ShowPanel();
  platform::SystemServices::Of(GetEngine()).KeepScreenAwake(CanPause());
  const bool back = input->GetKeyDown(platform::KeyCode::Escape) || input->GetKeyDown(kGamepadBack);
  if (!back && !input->GetKeyDown(kGamepadStart)) return;
  // The way back closes what is on top first: an advert, then the pause itself.
  if (back)
    for (GetJSON* advert : GetEngine().FindBehaviours<GetJSON>())
      if (advert->InterstitialOpen()) {
        advert->HouseAdCloseClicked();
        return;
      }
  UIManager* ui = UIManager::instance.Get();
  if (ui && ui->IsShown("PausePanel")) HidePanel();
  else ShowPanel();
}

void PausePanel::OnDisabled() { platform::SystemServices::Of(GetEngine()).KeepScreenAwake(false); }

bool PausePanel::CanPause() const {
  UIManager* ui = UIManager::instance.Get();
  return ui && !ui->IsShown("PausePanel") && !RaceScreenReplaced(*ui);
}

void PausePanel::ShowPanel() {
  if (!CanPause()) return;
  UIManager::instance->ShowUiElement("PausePanel");
  UIManager::instance->HideUiElement("GameUI");
  GetEngine().Time().SetTimeScale(0);
}

void PausePanel::HidePanel() {
  UIManager& ui = *UIManager::instance;
  ui.HideUiElement("PausePanel");
  // The race-over panel can come up during the pause (its wait runs in real time); the race
  // screen stays behind it.
  if (!RaceScreenReplaced(ui)) ui.ShowUiElement("GameUI");
  GetEngine().Time().SetTimeScale(1);
}

}  // namespace ragdash
