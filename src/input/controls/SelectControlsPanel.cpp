/*
 * Lets the player choose between tilt and button steering and switches the matching panel on. A
 * choice goes to the input hub and to the stored data, then the game is set running and the panel
 * closes. ActivatePanels works from the stored choice alone, so it can also be called without a
 * new selection.
 */
#include "input/controls/SelectControlsPanel.h"

#include "data/DataManager.h"
#include "input/hub/MtInput.h"
#include "platform/core/log/Log.h"
#include "platform/core/time/Engine.h"
#include "platform/input/InputDevice.h"
#include "ui/UIManager.h"

namespace ragdash {

bool SelectControlsPanel::MotionAvailable() {
  const platform::InputDevice* input = GetEngine().Service<platform::InputDevice>();
  // Without an input device service, motion counts as available.
  return input == nullptr || input->MotionAvailable();
}

void SelectControlsPanel::ShowPanel() {
  const bool motion = MotionAvailable();
  if (tiltButton) tiltButton->SetActive(motion);
  if (tiltNotice) tiltNotice->SetActive(!motion);
  UIManager::instance->ShowUiElement(kElementName);
}

void SelectControlsPanel::HidePanel() { UIManager::instance->HideUiElement(kElementName); }

void SelectControlsPanel::AccelerometerInputSelected() {
  Select(MotionAvailable() ? InputType::Accelerometer : InputType::Buttons);
}

void SelectControlsPanel::ButtonsInputSelected() { Select(InputType::Buttons); }

void SelectControlsPanel::Select(InputType choice) {
  MtInput::instance->SetSelectedInputType(choice);
  DataManager data = DataManager::Of(GetEngine());
  data.SetSelectedInputType(choice);
  data.SetInputTypeSelected(true);
  GetEngine().Time().SetTimeScale(1);
  // Must follow the store above, because the choice is read back from there.
  ActivatePanels();
  HidePanel();
}

void SelectControlsPanel::ActivatePanels() {
  inputType = DataManager::Of(GetEngine()).SelectedInputType();
  if (inputType == InputType::Accelerometer && !MotionAvailable()) {
    // Chosen where tilting worked (another page, or before motion data was refused).
    platform::Log::Info("Tilt gives no readings here; steering with the buttons.");
    // Only the scheme in use and the hub change. The stored choice stays tilt, so it applies again
    // where motion data is available.
    inputType = InputType::Buttons;
    if (MtInput::instance) MtInput::instance->SetSelectedInputType(inputType);
  }
  // Both panels are set in each case, so that switching schemes never leaves the two active
  // together.
  switch (inputType) {
    case InputType::Buttons:
      accelerometerControlsPanel->SetActive(false);
      buttonControlsPanel->SetActive(true);
      break;
    case InputType::Accelerometer:
      accelerometerControlsPanel->SetActive(true);
      buttonControlsPanel->SetActive(false);
      break;
  }
}

}  // namespace ragdash
