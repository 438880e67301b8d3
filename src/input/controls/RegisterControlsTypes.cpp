/*
 * Ties the on-screen control behaviours to the names under which the global type registry knows
 * them. It has to run before a scene that uses these names is loaded.
 */
#include "input/controls/RegisterControlsTypes.h"

#include "input/controls/ButtonControlsPanel.h"
#include "input/controls/ControlLayoutPanel.h"
#include "input/controls/ControlPlacement.h"
#include "input/controls/HorizontalAxisButton.h"
#include "input/controls/InputButtonKeys.h"
#include "input/controls/InputManager.h"
#include "input/controls/LookArea.h"
#include "input/controls/SelectControlsPanel.h"
#include "input/controls/VerticalAxisButton.h"
#include "platform/core/reflect/TypeRegistry.h"

namespace ragdash {

void RegisterControlsTypes() {
  auto& registry = platform::TypeRegistry::Global();
  // The string is separate from the C++ name: renaming a class leaves scene files working as long
  // as its string stays, while changing the string breaks the scenes that use it.
  registry.Register<HorizontalAxisButton>("HorizontalAxisButton");
  registry.Register<VerticalAxisButton>("VerticalAxisButton");
  registry.Register<ButtonControlsPanel>("ButtonControlsPanel");
  registry.Register<LookArea>("LookArea");
  registry.Register<InputManager>("InputManager");
  registry.Register<InputButtonKeys>("InputButtonKeys");
  registry.Register<SelectControlsPanel>("SelectControlsPanel");
  registry.Register<ControlPlacement>("ControlPlacement");
  registry.Register<ControlLayoutPanel>("ControlLayoutPanel");
}

}  // namespace ragdash
