#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/time/EngineSystem.h"
#include "platform/core/math/Vector2.h"
#include "platform/core/math/Vector3.h"
#include "platform/input/InputDevice.h"
#include "platform/input/NamedAxes.h"

namespace ragdash::platform {

// An input device fed by a backend (window events, a test): key and motion events are queued
// and take effect at the start of the next frame, when the named axes advance by that frame's
// real duration. Add it to the engine as a system and set it as the InputDevice service.
class InputState : public InputDevice, public EngineSystem {
 public:
  // Key events, applied in order at the next frame's start. A key pressed and released before
  // that still counts as gone down in that frame.
  void KeyPressed(int keyCode);
  void KeyReleased(int keyCode);
  // The gamepad's left stick (-1..1 each, y up), used from the next frame.
  void SetStick(Vector2 stick);
  // Pointer movement in pixels (y up), summed into the next frame's "Mouse X" and "Mouse Y".
  void AddPointerMotion(Vector2 delta);
  // Takes effect at once.
  void SetAcceleration(Vector3 acceleration) { acceleration_ = acceleration; }
  // Both take effect at once.
  void SetMotionAvailable(bool available) { motionAvailable_ = available; }
  void SetInterrupted(bool interrupted) { interrupted_ = interrupted; }
  // A named axis answered by this raw value (no smoothing) until cleared; takes effect at once.
  void SetAxisOverride(std::string axisName, float value);
  void ClearAxisOverride(std::string_view axisName);

  float GetAxis(std::string_view axisName) const override;
  Vector3 Acceleration() const override { return acceleration_; }
  bool GetKeyDown(int keyCode) const override { return downThisFrame_.contains(keyCode); }
  bool GetKey(int keyCode) const override { return held_.contains(keyCode); }
  Vector2 Stick() const override { return axes_.Stick(); }
  bool MotionAvailable() const override { return motionAvailable_; }
  bool Interrupted() const override { return interrupted_; }

  void OnFrameStart(Engine& engine) override;

 private:
  struct KeyEvent {
    int keyCode;
    bool down;
  };

  std::vector<KeyEvent> queued_;
  std::set<int> held_;
  std::set<int> downThisFrame_;
  Vector2 stick_;
  Vector2 pendingMotion_;
  Vector3 acceleration_{0, 0, -1};  // lying flat, face up
  bool motionAvailable_ = true;
  bool interrupted_ = false;
  NamedAxes axes_;
  std::map<std::string, float, std::less<>> overrides_;
};

}  // namespace ragdash::platform
