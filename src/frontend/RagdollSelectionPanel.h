/*
 * Declares the driver selection screen, which trades places with the main menu and carries the
 * references to its two arrows.
 */
#pragma once

#include "ui/IPanel.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash {

// The driver showroom screen; holds the browsing arrows.
class RagdollSelectionPanel : public platform::Behaviour, public IPanel {
 public:
  // ShowPanel and HidePanel leave both arrows alone; RagdollShowroomManager passes this panel to
  // its browser, which is how the showroom gets at them.
  platform::Ref<platform::SceneObject> previousButton;
  platform::Ref<platform::SceneObject> nextButton;

  void ShowPanel() override;
  void HidePanel();

  static void Describe(platform::TypeBuilder<RagdollSelectionPanel>& t) {
    t.Field("previousButton", &RagdollSelectionPanel::previousButton)
        .Field("nextButton", &RagdollSelectionPanel::nextButton)
        .Method("ShowPanel", &RagdollSelectionPanel::ShowPanel)
        .Method("HidePanel", &RagdollSelectionPanel::HidePanel);
  }
};

}  // namespace ragdash
