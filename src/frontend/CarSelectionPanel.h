/*
 * Declares a screen that swaps places with the main menu and holds two arrow objects that its own
 * methods leave alone.
 */
#pragma once

#include "ui/IPanel.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash {

// The car showroom screen; holds the browsing arrows.
class CarSelectionPanel : public platform::Behaviour, public IPanel {
 public:
  platform::Ref<platform::SceneObject> previousButton;
  platform::Ref<platform::SceneObject> nextButton;

  void ShowPanel() override;
  // Declared without override, unlike ShowPanel.
  void HidePanel();

  static void Describe(platform::TypeBuilder<CarSelectionPanel>& t);
};

}  // namespace ragdash
