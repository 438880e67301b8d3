#pragma once

#include "ui/IPanel.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash {

// The settings screen: graphics quality, control scheme, the opponents' difficulty and whether a
// crash vibrates, with marks on the current choices.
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

  void ShowPanel() override;
  // Quality index 0..2 (low, medium, high); any other index stores nothing.
  void SetGraphics(int graphics);
  // The screen's order: 0 = buttons, 1 = tilt; any other index stores no scheme.
  void SetControls(int controls);
  // 0 Easy, 1 Normal, 2 Hard (DataManager::SetDifficulty); any other index stores nothing.
  void SetDifficulty(int difficulty);
  // 1 = on, 0 = off; any other index stores nothing.
  void SetVibration(int vibration);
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
        .Method("ShowPanel", &SettingsPanel::ShowPanel)
        .Method("SetGraphics", &SettingsPanel::SetGraphics)
        .Method("SetControls", &SettingsPanel::SetControls)
        .Method("SetDifficulty", &SettingsPanel::SetDifficulty)
        .Method("SetVibration", &SettingsPanel::SetVibration)
        .Method("ShowSelectedImage", &SettingsPanel::ShowSelectedImage)
        .Method("EnableImage", &SettingsPanel::EnableImage);
  }
};

}  // namespace ragdash
