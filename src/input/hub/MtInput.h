#pragma once

#include <map>
#include <string>

#include "data/InputType.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"

namespace ragdash {

// The input hub of a race scene: the one place driving code asks for player input. The on-screen
// controls store axis values in it; under Accelerometer it steers from the device's tilt instead.
// With the hub disabled (its behaviour's enabled flag, "enabled" in scene files) every axis query
// goes to the platform's own named axis.
class MtInput : public platform::Behaviour {
 public:
  static platform::Ref<MtInput> instance;
  // The registered hub, or null while none is live.
  static MtInput* Singleton() { return instance.Get(); }

  InputType inputType = InputType::Accelerometer;
  float accelerometerSensitivity = 1;
  float horizontal = 0;
  float vertical = 0;
  float mouseX = 0;
  float mouseY = 0;
  // The key latch. Codes outside the platform's list behave like any other once used.
  std::map<int, bool> inputs;

  void SetSelectedInputType(InputType value) { inputType = value; }
  void SetHorizontalAxis(float value) { horizontal = value; }
  void SetVerticalAxis(float value) { vertical = value; }
  void SetMouseX(float value) { mouseX = value; }
  void SetMouseY(float value) { mouseY = value; }

  // "Horizontal", "Vertical", "Mouse X", "Mouse Y" (case-sensitive); 0 for any other name.
  float GetAxis(const std::string& axisName);
  void SetKeyDown(int keyCode);
  // The latch as it stands; it resets in the next frame, after that frame's per-frame hooks.
  bool GetKeyDown(int keyCode);
  void InitializeInputDictionary();

  static void Describe(platform::TypeBuilder<MtInput>& t);

 protected:
  void OnCreate() override;
  void OnPhysicsStep() override;

 private:
  platform::Task ResetAfterOneFrame(int keyCode);
};

}  // namespace ragdash
