#pragma once

#include "ui/IPanel.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"

namespace ragdash {

// The settings screen: graphics quality, control scheme, the opponents' difficulty and whether a
// crash vibrates, with marks on the current choices; and its page of driving aids
// ("DrivingPanel"): auto-accelerate, the steering assist and the on-screen controls' size.
class SettingsPanel : public platform::Behaviour, public IPanel {
 public:
  platform::Ref<platform::SceneObject> lowSelectedImage;
  platform::Ref<platform::SceneObject> mediumSelectedImage;
  platform::Ref<platform::SceneObject> HighSelectedImage;
  platform::Ref<platform::SceneObject> buttonsSelectedImage;
  platform::Ref<platform::SceneObject> accelelerometerSelectedImage;
  platform::Ref<platform::SceneObject> easySelectedImage;    // optional
  platform::Ref<platform::SceneObject> normalSelectedImage;  // optional
  platform::Ref<platform::SceneObject> hardSelectedImage;    // optional
  platform::Ref<platform::SceneObject> vibrationOnSelectedImage;   // optional
  platform::Ref<platform::SceneObject> vibrationOffSelectedImage;  // optional
  // The driving aids' page, all optional.
  platform::Ref<platform::SceneObject> autoAccelerateOffImage;
  platform::Ref<platform::SceneObject> autoAccelerateOnImage;
  platform::Ref<platform::SceneObject> assistOffImage;
  platform::Ref<platform::SceneObject> assistLightImage;
  platform::Ref<platform::SceneObject> assistStrongImage;
  platform::Ref<platform::Slider> controlSizeSlider;  // 80..150
  platform::Ref<platform::TextLabel> controlSizeText;  // "Controls 120%"

  void ShowPanel() override;
  // Quality index 0..2 (low, medium, high); any other index stores nothing.
  void SetGraphics(int graphics);
  // The screen's order: 0 = buttons, 1 = tilt; any other index stores no scheme.
  void SetControls(int controls);
  // 0 Easy, 1 Normal, 2 Hard (DataManager::SetDifficulty); any other index stores nothing.
  void SetDifficulty(int difficulty);
  // 1 = on, 0 = off; any other index stores nothing.
  void SetVibration(int vibration);
  // Shows the driving aids' page in place of the settings screen.
  void ShowDrivingPanel();
  // 0 off, 1 on; any other index stores nothing.
  void SetAutoAccelerate(int on);
  // 0 off, 1 light, 2 strong; any other index stores nothing.
  void SetSteeringAssist(int strength);
  // Percent, to the nearest 5, held to 80..150.
  void ControlSizeChanged(float percent);
  void ShowSelectedImage();
  // Marks the quality at `index` (0..2) and clears the other two.
  void EnableImage(int index);

  static void Describe(platform::TypeBuilder<SettingsPanel>& t) {
    t.Field("lowSelectedImage", &SettingsPanel::lowSelectedImage)
        .Field("mediumSelectedImage", &SettingsPanel::mediumSelectedImage)
        .Field("HighSelectedImage", &SettingsPanel::HighSelectedImage)
        .Field("buttonsSelectedImage", &SettingsPanel::buttonsSelectedImage)
        .Field("accelelerometerSelectedImage", &SettingsPanel::accelelerometerSelectedImage)
        .Field("easySelectedImage", &SettingsPanel::easySelectedImage)
        .Field("normalSelectedImage", &SettingsPanel::normalSelectedImage)
        .Field("hardSelectedImage", &SettingsPanel::hardSelectedImage)
        .Field("vibrationOnSelectedImage", &SettingsPanel::vibrationOnSelectedImage)
        .Field("vibrationOffSelectedImage", &SettingsPanel::vibrationOffSelectedImage)
        .Field("autoAccelerateOffImage", &SettingsPanel::autoAccelerateOffImage)
        .Field("autoAccelerateOnImage", &SettingsPanel::autoAccelerateOnImage)
        .Field("assistOffImage", &SettingsPanel::assistOffImage)
        .Field("assistLightImage", &SettingsPanel::assistLightImage)
        .Field("assistStrongImage", &SettingsPanel::assistStrongImage)
        .Field("controlSizeSlider", &SettingsPanel::controlSizeSlider)
        .Field("controlSizeText", &SettingsPanel::controlSizeText)
        .Method("ShowPanel", &SettingsPanel::ShowPanel)
        .Method("SetGraphics", &SettingsPanel::SetGraphics)
        .Method("SetControls", &SettingsPanel::SetControls)
        .Method("SetDifficulty", &SettingsPanel::SetDifficulty)
        .Method("SetVibration", &SettingsPanel::SetVibration)
        .Method("ShowDrivingPanel", &SettingsPanel::ShowDrivingPanel)
        .Method("SetAutoAccelerate", &SettingsPanel::SetAutoAccelerate)
        .Method("SetSteeringAssist", &SettingsPanel::SetSteeringAssist)
        .Method("ShowSelectedImage", &SettingsPanel::ShowSelectedImage)
        .Method("EnableImage", &SettingsPanel::EnableImage);
  }

 protected:
  void OnFirstFrame() override;

 private:
  void ShowControlSize();
};

}  // namespace ragdash
