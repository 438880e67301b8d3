#pragma once

#include <string>

#include "platform/input/InputState.h"

namespace ragdash::platform {

class Engine;

// The input device of headless runs and tests: nothing is read from hardware; everything is
// scripted (axes, keys, tilt).
class HeadlessInputDevice : public InputState {
 public:
  // The engine's headless device, added as its system and InputDevice service when it has none.
  static HeadlessInputDevice& Install(Engine& engine);

  // The key goes down in the next frame and is up again after it.
  void PressKey(int keyCode);
  // The key goes down in the next frame and stays held until released.
  void HoldKey(int keyCode) { KeyPressed(keyCode); }
  void ReleaseKey(int keyCode) { KeyReleased(keyCode); }
  // The named axis answers exactly `value` from now on.
  void SetAxis(std::string axisName, float value) { SetAxisOverride(std::move(axisName), value); }
};

}  // namespace ragdash::platform
