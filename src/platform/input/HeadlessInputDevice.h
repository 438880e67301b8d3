#pragma once

#include <string>

#include "platform/input/InputState.h"

namespace ragdash::platform {

class Engine;

// The input state that can also be scripted (axes, keys, tilt): headless runs and tests drive it
// by hand, and the game installs it for a windowed run as well, where the window feeds it.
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
