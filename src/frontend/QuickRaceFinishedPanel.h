#pragma once

#include "ui/IPanel.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/ui/Clickable.h"
#include "platform/ui/TextLabel.h"

namespace ragdash {

// The quick-race result screen: the standings, the authored position line, the time and the
// race's full prize, which it shows but does not pay; after a time trial, titled so, the best lap
// in the prize's place.
class QuickRaceFinishedPanel : public platform::Behaviour, public IPanel {
 public:
  // Parent of the standings rows; when unset, the rows are created in the active scene without a
  // parent.
  platform::Ref<platform::SceneObject> positionBarsContainer;
  // Only coloured and revealed by this panel, which never sets its wording.
  platform::Ref<platform::TextLabel> positionText;
  platform::Ref<platform::TextLabel> timeText;
  platform::Ref<platform::TextLabel> rewardText;
  platform::Ref<platform::Clickable> mainMenuButton;
  platform::Ref<platform::Clickable> retryButton;

  void ShowPanel() override;
  // Starts EnableObjects itself once the last row is in, so ShowPanel starts only this one.
  platform::Task ShowPositions();
  platform::Task EnableObjects();

  static void Describe(platform::TypeBuilder<QuickRaceFinishedPanel>& t);

 private:
  bool trial_ = false;
};

}  // namespace ragdash
