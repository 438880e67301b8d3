#pragma once

#include "ui/IPanel.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"

namespace ragdash {

// The in-race pause screen: showing it freezes game time, hiding it resumes.
class PausePanel : public platform::Behaviour, public IPanel {
 public:
  void ShowPanel() override;
  void HidePanel();

  static void Describe(platform::TypeBuilder<PausePanel>& t) {
    t.Method("ShowPanel", &PausePanel::ShowPanel).Method("HidePanel", &PausePanel::HidePanel);
  }
};

}  // namespace ragdash
