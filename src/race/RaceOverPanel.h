#pragma once

#include "ui/IPanel.h"
#include "platform/core/scene/Behaviour.h"

namespace ragdash {

// The panel that ends the race for a player thrown out of the car.
class RaceOverPanel : public platform::Behaviour, public IPanel {
 public:
  // Shows the panel, hides the race controls and fades the main camera's background to black
  // over a second of real time.
  void ShowPanel() override;

  static void Describe(platform::TypeBuilder<RaceOverPanel>& t);
};

}  // namespace ragdash
