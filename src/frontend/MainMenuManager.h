#pragma once

#include "frontend/CareerPanel.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/ui/Clickable.h"

namespace ragdash {

// The menu scene's opening: time running, the graphics preset applied or asked for, a newly
// opened career race announced, 60 frames per second.
class MainMenuManager : public platform::Behaviour {
 public:
  static platform::Ref<MainMenuManager> instance;

  // Only its transform is used: the announcement pulses it.
  platform::Ref<platform::Clickable> careerButton;
  // The career ladder, so that only a race it holds is announced. Unset: every unlock is.
  platform::Ref<CareerPanel> careerPanel;

  void CheckGraphicsSettings();
  void CheckForNewEvent();
  void ShowMainMenu();
  void MoreGames();

  static void Describe(platform::TypeBuilder<MainMenuManager>& t);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
};

}  // namespace ragdash
