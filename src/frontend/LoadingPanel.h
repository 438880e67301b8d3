#pragma once

#include "ui/IPanel.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash {

// The loading screen; showing it starts its animation ("Animate" on its own animator).
class LoadingPanel : public platform::Behaviour, public IPanel {
 public:
  void ShowPanel() override;

  static void Describe(platform::TypeBuilder<LoadingPanel>& t) { t.Method("ShowPanel", &LoadingPanel::ShowPanel); }
};

}  // namespace ragdash
