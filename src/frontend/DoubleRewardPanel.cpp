/*
 * Runs the offer to double a career prize: the overload taking a CareerRaceFinishedPanel remembers
 * it and shows the offer, and the advert's result comes back through a callback to
 * HandleShowResult. Only a Finished result reaches the remembered panel and hides the offer.
 */
#include "frontend/DoubleRewardPanel.h"

#include "ads/AdsManager.h"
#include "frontend/CareerRaceFinishedPanel.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/time/Engine.h"
#include "ui/UIManager.h"

namespace ragdash {

void DoubleRewardPanel::Describe(platform::TypeBuilder<DoubleRewardPanel>& t) {
  t.Method("ShowPanel", static_cast<void (DoubleRewardPanel::*)()>(&DoubleRewardPanel::ShowPanel))
      .Method("HidePanel", &DoubleRewardPanel::HidePanel)
      .Method("ShowRewardedKorvoAd", &DoubleRewardPanel::ShowRewardedKorvoAd);
}

void DoubleRewardPanel::ShowPanel(CareerRaceFinishedPanel* panel) {
  raceFinishedPanel = panel;
  ShowPanel();
}

void DoubleRewardPanel::ShowPanel() { UIManager::instance->ShowUiElement("DoubleRewardPanel"); }

void DoubleRewardPanel::HidePanel() { UIManager::instance->HideUiElement("DoubleRewardPanel"); }

void DoubleRewardPanel::ShowRewardedKorvoAd() {
  AdsManager::ShowRewarded(GetEngine(), *this, [this](platform::ShowResult result) { HandleShowResult(result); });
}

void DoubleRewardPanel::HandleShowResult(platform::ShowResult result) {
  AdsManager::LogShowResult(result);
  if (result != platform::ShowResult::Finished) return;
  // The parameterless ShowPanel can open the offer with no career panel set, so the reference is
  // tested. In that case the offer still closes, with no prize given.
  if (CareerRaceFinishedPanel* panel = raceFinishedPanel.Get()) panel->SetReward(true);
  HidePanel();
}

}  // namespace ragdash
