/*
 * Offers a second payment of the career prize for watching an advert. The result panel passes
 * itself in when it opens the offer, and the advert's result comes back through a callback; only a
 * finished advert pays and closes the offer.
 */
#include "frontend/DoubleRewardPanel.h"

#include "frontend/CareerRaceFinishedPanel.h"
#include "platform/core/time/Engine.h"
#include "platform/core/log/Log.h"
#include "ui/UIManager.h"

namespace ragdash {

// Remembered before the offer shows, as a finished advert pays through this panel.
void DoubleRewardPanel::ShowPanel(CareerRaceFinishedPanel* panel) {
  raceFinishedPanel = panel;
  ShowPanel();
}

void DoubleRewardPanel::ShowPanel() { UIManager::instance->ShowUiElement("DoubleRewardPanel"); }

void DoubleRewardPanel::HidePanel() { UIManager::instance->HideUiElement("DoubleRewardPanel"); }

void DoubleRewardPanel::ShowRewardedKorvoAd() {
  platform::AdService* ads = GetEngine().Service<platform::AdService>();
  if (!ads || !ads->IsReady("rewardedVideo")) return;
  // The result can arrive after this panel is gone, so the callback tests its reference first.
  platform::Ref<DoubleRewardPanel> self(this);
  ads->Show("rewardedVideo", [self](platform::ShowResult result) {
    if (self) self->HandleShowResult(result);
  });
}

void DoubleRewardPanel::HandleShowResult(platform::ShowResult result) {
  switch (result) {
    case platform::ShowResult::Failed:
      platform::Log::Error("The ad failed to be shown.");
      break;
    case platform::ShowResult::Skipped:
      platform::Log::Info("The ad was skipped before reaching the end.");
      break;
    case platform::ShowResult::Finished:
      platform::Log::Info("The ad was successfully shown.");
      // Adds the single prize again: with 100 already paid, another 100 is added and the label
      // shows 200.
      if (CareerRaceFinishedPanel* panel = raceFinishedPanel.Get()) panel->SetReward(true);
      HidePanel();
      break;
    default:
      break;
  }
}

}  // namespace ragdash
