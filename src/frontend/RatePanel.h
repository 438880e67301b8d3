#pragma once

#include "ui/IPanel.h"
#include "platform/core/scene/Behaviour.h"

namespace ragdash {

// The rate prompt: offered until the player has rated once.
class RatePanel : public platform::Behaviour, public IPanel {
 public:
  void ShowPanel() override;
  void HidePanel();
  // Opens the game's store page and records the rating.
  void Rate();

  static void Describe(platform::TypeBuilder<RatePanel>& t);
};

}  // namespace ragdash
