#pragma once

#include "input/controls/SelectControlsPanel.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash {

// Applies the stored control scheme on the race scene's first frame; on the player's first race
// it asks for one instead and freezes the game (time scale 0) until the choice is made.
class InputManager : public platform::Behaviour {
 public:
  platform::Ref<SelectControlsPanel> selectControlsPanel;

  static void Describe(platform::TypeBuilder<InputManager>& t) {
    t.Field("selectControlsPanel", &InputManager::selectControlsPanel);
  }

 protected:
  void OnFirstFrame() override;
};

}  // namespace ragdash
