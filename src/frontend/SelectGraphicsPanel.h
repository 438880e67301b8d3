#pragma once

#include "ui/IPanel.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash {

// The first-run graphics quality choice; swaps places with the main menu.
class SelectGraphicsPanel : public platform::Behaviour, public IPanel {
 public:
  void ShowPanel() override;
  void HidePanel();

  static void Describe(platform::TypeBuilder<SelectGraphicsPanel>& t) {
    t.Method("ShowPanel", &SelectGraphicsPanel::ShowPanel).Method("HidePanel", &SelectGraphicsPanel::HidePanel);
  }
};

}  // namespace ragdash
