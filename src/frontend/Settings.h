#pragma once

#include "data/SelectedGraphics.h"
#include "frontend/SelectGraphicsPanel.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/render/RenderQualityProfile.h"
#include "platform/ui/Slider.h"

namespace ragdash {

// The menu's three render quality presets, the first-run quality choice and the volume sliders:
// the master volume (not stored) and the music and effects volumes (stored).
class Settings : public platform::Behaviour {
 public:
  static platform::Ref<Settings> instance;

  platform::RenderQualityProfile lowGraphics{"Low"};
  platform::RenderQualityProfile mediumGraphics{"Medium"};
  platform::RenderQualityProfile highGraphics{"High"};
  platform::Ref<platform::Slider> volumeSlider;
  platform::Ref<platform::Slider> musicSlider;
  platform::Ref<platform::Slider> effectsSlider;
  platform::Ref<SelectGraphicsPanel> selectGraphicsPanel;

  // Quality index 0..2 (low, medium, high): applies and stores it, then closes the choice screen.
  // Any other index does nothing.
  void SetGrahics(int graphics);
  void VolumeSettingChanged(float value);
  // Sets and stores the volume of the music (menu and race loops) or of every other sound.
  void MusicVolumeChanged(float value);
  void EffectsVolumeChanged(float value);
  // The preset of a stored quality; null for NotDefined or a number that is no quality.
  const platform::RenderQualityProfile* ProfileFor(SelectedGraphics graphics) const;

  static void Describe(platform::TypeBuilder<Settings>& t) {
    t.Field("lowGraphics", &Settings::lowGraphics)
        .Field("mediumGraphics", &Settings::mediumGraphics)
        .Field("highGraphics", &Settings::highGraphics)
        .Field("volumeSlider", &Settings::volumeSlider)
        .Field("musicSlider", &Settings::musicSlider)
        .Field("effectsSlider", &Settings::effectsSlider)
        .Field("selectGraphicsPanel", &Settings::selectGraphicsPanel)
        .Method("SetGrahics", &Settings::SetGrahics)
        .Method("VolumeSettingChanged", &Settings::VolumeSettingChanged)
        .Method("MusicVolumeChanged", &Settings::MusicVolumeChanged)
        .Method("EffectsVolumeChanged", &Settings::EffectsVolumeChanged);
  }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
};

}  // namespace ragdash
