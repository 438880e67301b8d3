#pragma once

#include "ui/IPanel.h"
#include "platform/ads/AdService.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"

namespace ragdash {

class CareerRaceFinishedPanel;

// The offer to double a career prize by watching a rewarded advert.
class DoubleRewardPanel : public platform::Behaviour, public IPanel {
 public:
  platform::Ref<CareerRaceFinishedPanel> raceFinishedPanel;

  void ShowPanel(CareerRaceFinishedPanel* panel);
  void ShowPanel() override;
  void HidePanel();
  // Shows the rewarded advert when the ad service has one ready; nothing otherwise.
  void ShowRewardedKorvoAd();
  // A finished advert pays the prize again and closes the offer; otherwise the offer stays.
  void HandleShowResult(platform::ShowResult result);

  static void Describe(platform::TypeBuilder<DoubleRewardPanel>& t);
};

}  // namespace ragdash
