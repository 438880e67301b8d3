/*
 * Answers the driving code's input queries from values stored by the on-screen controls, from the
 * device's tilt, or from the platform's own axes when the hub is disabled. Setters and key presses
 * write the fields and the latch map; GetAxis and GetKeyDown read them back. OnCreate registers
 * the hub as the shared instance and prepares the latch.
 */
#include "input/hub/MtInput.h"

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/time/Engine.h"
#include "platform/core/time/Task.h"
#include "platform/input/InputDevice.h"
#include "platform/input/KeyCode.h"

namespace ragdash {

void MtInput::Describe(platform::TypeBuilder<MtInput>& t) {
  t.Field("inputType", &MtInput::inputType)
      .Field("accelerometerSensitivity", &MtInput::accelerometerSensitivity)
      .Method("SetHorizontalAxis", &MtInput::SetHorizontalAxis)
      .Method("SetVerticalAxis", &MtInput::SetVerticalAxis)
      .Method("SetMouseX", &MtInput::SetMouseX)
      .Method("SetMouseY", &MtInput::SetMouseY)
      .Method("SetKeyDown", &MtInput::SetKeyDown)
      .Method("InitializeInputDictionary", &MtInput::InitializeInputDictionary);
}

using platform::InputDevice;
using platform::KeyCode;

platform::Ref<MtInput> MtInput::instance;

void MtInput::OnCreate() {
  if (instance) return;  // a second hub stays unregistered and is never consulted
  instance = this;
  InitializeInputDictionary();
}

void MtInput::InitializeInputDictionary() {
  // try_emplace leaves an existing entry alone, so a repeated call does not drop a latched press.
  for (int code : KeyCode::All()) inputs.try_emplace(code, false);
}

float MtInput::GetAxis(const std::string& axisName) {
  const InputDevice* device = GetEngine().Service<InputDevice>();
  if (!Enabled()) return device ? device->GetAxis(axisName) : 0.0f;
  if (axisName == "Horizontal") {
    if (inputType != InputType::Accelerometer) return horizontal;
    return device ? device->Acceleration().x * accelerometerSensitivity : 0.0f;
  }
  if (axisName == "Vertical") return vertical;
  if (axisName == "Mouse X") return mouseX;
  if (axisName == "Mouse Y") return mouseY;
  return 0;
}

void MtInput::SetKeyDown(int keyCode) { inputs[keyCode] = true; }

bool MtInput::GetKeyDown(int keyCode) {
  // Only a query starts the reset, so an unread press stays latched. The task waits a frame before
  // it writes, which lets later readers in the same frame see the press too.
  StartTask(ResetAfterOneFrame(keyCode));
  return inputs[keyCode];
}

platform::Task MtInput::ResetAfterOneFrame(int keyCode) {
  co_await platform::NextFrame();
  inputs[keyCode] = false;
}

void MtInput::OnPhysicsStep() {
  const InputDevice* device = GetEngine().Service<InputDevice>();
  if (device && device->GetKeyDown(KeyCode::Space)) SetKeyDown(KeyCode::Space);
}

}  // namespace ragdash
