#pragma once

#include "ui/IPanel.h"
#include "platform/core/scene/Behaviour.h"

namespace ragdash {

// The in-race pause screen: showing it freezes game time, hiding it resumes. Escape, or a
// gamepad's back or start button, pauses as the pause button does and resumes again; Escape and
// back first close a house advert that is up. While the race can be paused (it is being played)
// the screen is kept on; paused, over or left, it may sleep again.
class PausePanel : public platform::Behaviour, public IPanel {
 public:
  // Pauses only while the race runs with no result, race-over, control-choice or loading screen
  // up: under those the pause would freeze their reveal or their wait for good.
  void ShowPanel() override;
  void HidePanel();
  bool CanPause() const;

  static void Describe(platform::TypeBuilder<PausePanel>& t);

 protected:
  void OnFrame() override;
  void OnDisabled() override;
};

}  // namespace ragdash
