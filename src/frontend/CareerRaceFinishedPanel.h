#pragma once

#include "ui/IPanel.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/ui/Clickable.h"
#include "platform/ui/TextLabel.h"
#include "race/ICareerResultPanel.h"

namespace ragdash {

class DoubleRewardPanel;

// The career result screen: final standings row by row, then position, time and prize, which it
// pays by finishing position, then the buttons and the double-prize offer.
class CareerRaceFinishedPanel : public platform::Behaviour, public IPanel, public ICareerResultPanel {
 public:
  platform::Ref<platform::SceneObject> positionBarsContainer;
  platform::Ref<platform::TextLabel> positionText;
  platform::Ref<platform::TextLabel> timeText;
  platform::Ref<platform::TextLabel> rewardText;
  platform::Ref<platform::Clickable> mainMenuButton;
  platform::Ref<platform::Clickable> retryButton;
  platform::Ref<platform::Clickable> continueButton;
  platform::Ref<DoubleRewardPanel> doubleRewardPanel;
  bool levelComplete = false;
  int position = 0;

  // Set as soon as ShowPanel has run.
  int Position() const override { return position; }

  void ShowPanel() override;
  platform::Task ShowPositions();
  platform::Task EnableObjects();
  // Pays the prize once more; the line shows twice the prize when `doubleReward`. Without the
  // player in the standings (position 0) nothing is paid.
  void SetReward(bool doubleReward);

  static void Describe(platform::TypeBuilder<CareerRaceFinishedPanel>& t);
};

}  // namespace ragdash
