#pragma once

#include "ui/IPanel.h"
#include "platform/core/scene/Behaviour.h"

namespace ragdash {

// The first-run graphics quality choice; swaps places with the main menu.
class SelectGraphicsPanel : public platform::Behaviour, public IPanel {
 public:
  void ShowPanel() override;
  void HidePanel();

  static void Describe(platform::TypeBuilder<SelectGraphicsPanel>& t);
};

}  // namespace ragdash
