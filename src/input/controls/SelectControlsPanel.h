#pragma once

#include "data/InputType.h"
#include "ui/IPanel.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash {

// The race scene's control-scheme choice: the panel "SelectControlsPanel", the two choices that
// store the scheme and unfreeze the race, and the switch between the two control panels. Where
// tilting cannot steer (InputDevice::MotionAvailable) the tilt choice is not offered, a notice
// says why, and a stored tilt scheme drives with the buttons.
class SelectControlsPanel : public platform::Behaviour, public IPanel {
 public:
  static constexpr const char* kElementName = "SelectControlsPanel";

  platform::Ref<platform::SceneObject> accelerometerControlsPanel;
  platform::Ref<platform::SceneObject> buttonControlsPanel;
  platform::Ref<platform::SceneObject> tiltButton;  // optional
  platform::Ref<platform::SceneObject> tiltNotice;  // optional
  InputType inputType = InputType::Accelerometer;

  void ShowPanel() override;
  void HidePanel();
  void AccelerometerInputSelected();
  void ButtonsInputSelected();
  // Activates the panel of the stored scheme and deactivates the other; a stored number that is
  // neither scheme leaves both as they are.
  void ActivatePanels();

  static void Describe(platform::TypeBuilder<SelectControlsPanel>& t) {
    t.Field("accelerometerControlsPanel", &SelectControlsPanel::accelerometerControlsPanel)
        .Field("buttonControlsPanel", &SelectControlsPanel::buttonControlsPanel)
        .Field("tiltButton", &SelectControlsPanel::tiltButton)
        .Field("tiltNotice", &SelectControlsPanel::tiltNotice)
        .Method("ShowPanel", &SelectControlsPanel::ShowPanel)
        .Method("HidePanel", &SelectControlsPanel::HidePanel)
        .Method("AccelerometerInputSelected", &SelectControlsPanel::AccelerometerInputSelected)
        .Method("ButtonsInputSelected", &SelectControlsPanel::ButtonsInputSelected)
        .Method("ActivatePanels", &SelectControlsPanel::ActivatePanels);
  }

 private:
  void Select(InputType choice);
  bool MotionAvailable();
};

}  // namespace ragdash
