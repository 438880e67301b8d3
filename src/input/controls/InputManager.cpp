/*
 * Chooses on the first frame between applying the stored scheme and asking for one.
 */
#include "input/controls/InputManager.h"

#include "data/DataManager.h"
#include "input/hub/MtInput.h"
#include "platform/core/time/Engine.h"

namespace ragdash {

void InputManager::OnFirstFrame() {
  DataManager data = DataManager::Of(GetEngine());
  if (data.InputTypeSelected()) {
    MtInput::instance->SetSelectedInputType(data.SelectedInputType());
    selectControlsPanel->ActivatePanels();
  } else {
    selectControlsPanel->ShowPanel();
    // Steering eases by scaled time, so it stands still too.
    GetEngine().Time().SetTimeScale(0);
  }
}

}  // namespace ragdash
