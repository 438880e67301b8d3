/*
 * Declares the car showroom screen, which trades places with the main menu when shown or hidden.
 */
#pragma once

#include "ui/IPanel.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash {

// The car showroom screen; holds the browsing arrows.
class CarSelectionPanel : public platform::Behaviour, public IPanel {
 public:
  // This class only holds the two arrows; its own methods do not touch them.
  platform::Ref<platform::SceneObject> previousButton;
  platform::Ref<platform::SceneObject> nextButton;

  void ShowPanel() override;
  void HidePanel();

  // Fields and methods are bound by text here, so a renamed member keeps its old outside name
  // unless the string changes too.
  static void Describe(platform::TypeBuilder<CarSelectionPanel>& t) {
    t.Field("previousButton", &CarSelectionPanel::previousButton)
        .Field("nextButton", &CarSelectionPanel::nextButton)
        .Method("ShowPanel", &CarSelectionPanel::ShowPanel)
        .Method("HidePanel", &CarSelectionPanel::HidePanel);
  }
};

}  // namespace ragdash
