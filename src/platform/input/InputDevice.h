#pragma once

#include <string_view>

#include "platform/core/math/Vector2.h"
#include "platform/core/math/Vector3.h"

namespace ragdash::platform {

// The player's devices as the game sees them, whatever the backend: named axes, tilt and keys.
// Set on the engine with SetService<InputDevice>; game code finds it with Service<InputDevice>().
// All readings are as of the current frame (the device is polled at the frame's start).
class InputDevice {
 public:
  virtual ~InputDevice() = default;

  // A named axis, smoothed as the platform does: "Horizontal" and "Vertical" (arrow keys, WASD or
  // the gamepad's left stick, -1..1), "Mouse X" and "Mouse Y" (pointer movement of this frame,
  // y up). 0 for a name the platform does not define; names are case-sensitive.
  virtual float GetAxis(std::string_view axisName) const = 0;
  // The device's acceleration in g: x to the right of the screen, y up it, z out of it.
  virtual Vector3 Acceleration() const = 0;
  // Whether the key (a KeyCode number) went down during the current frame.
  virtual bool GetKeyDown(int keyCode) const = 0;
  // Whether the key is held.
  virtual bool GetKey(int keyCode) const = 0;
  // The first gamepad alone, past its dead zone (-1..1 each): x its steering stick, y its pedals
  // (the right trigger minus the left one, else the stick pushed up). (0, 0) without a gamepad.
  virtual Vector2 Stick() const { return {}; }
  // Whether tilting steers here: false where the platform gets no motion readings (a browser
  // page that is not secure, or whose player refused motion data).
  virtual bool MotionAvailable() const { return true; }
  // Whether the player was taken away from the game since the last frame (the page hidden, the
  // phone turned away from landscape): a running race pauses.
  virtual bool Interrupted() const { return false; }
};

}  // namespace ragdash::platform
