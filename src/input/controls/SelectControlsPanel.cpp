/*
 * Carries a choice of control scheme from the panel's two buttons to the hub, the stored data and
 * the visible controls. Both choices go through Select, which also restarts time and closes the
 * panel.
 */
#include "input/controls/SelectControlsPanel.h"

#include "data/DataManager.h"
#include "input/hub/MtInput.h"
#include "platform/core/time/Engine.h"
#include "ui/UIManager.h"

namespace ragdash {

void SelectControlsPanel::ShowPanel() { UIManager::instance->ShowUiElement(kElementName); }

void SelectControlsPanel::HidePanel() { UIManager::instance->HideUiElement(kElementName); }

void SelectControlsPanel::AccelerometerInputSelected() { Select(InputType::Accelerometer); }

void SelectControlsPanel::ButtonsInputSelected() { Select(InputType::Buttons); }

// The choice must be stored before ActivatePanels runs, since that method reads the scheme back
// from DataManager rather than taking it from here. The hub gets its own copy, which its axis
// queries use.
void SelectControlsPanel::Select(InputType choice) {
  MtInput::instance->SetSelectedInputType(choice);
  DataManager data = DataManager::Of(GetEngine());
  data.SetSelectedInputType(choice);
  data.SetInputTypeSelected(true);
  GetEngine().Time().SetTimeScale(1);
  ActivatePanels();
  HidePanel();
}

void SelectControlsPanel::ActivatePanels() {
  inputType = DataManager::Of(GetEngine()).SelectedInputType();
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
