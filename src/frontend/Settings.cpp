/*
 * Applies the quality and volume choices to the renderer and audio device and stores all but the
 * master volume through DataManager. On the first frame the music and effects sliders take their
 * stored values, then all three sliders are tied to the change handlers. The presets are fields of
 * this object, which other code reaches through the shared instance.
 */
#include "frontend/Settings.h"

#include "data/DataManager.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/reflect/Argument.h"
#include "platform/render/RenderQuality.h"

namespace ragdash {

platform::Ref<Settings> Settings::instance;

void Settings::OnCreate() {
  // The first one created takes the slot; a later one does not replace it while it is set.
  if (!instance) instance = this;
}

void Settings::OnFirstFrame() {
  platform::Ref<Settings> self(this);
  auto follow = [&](platform::Slider* slider, void (Settings::*changed)(float)) {
    if (!slider) return;
    platform::Ref<platform::Slider> source(slider);
    // The listener outlives this function's locals, so it copies the references, and it does
    // nothing once either is empty.
    slider->OnValueChanged().AddListener([self, source, changed](const platform::Argument&) {
      if (self && source) (self.Get()->*changed)(source->Value());
    });
  };
  const DataManager data = DataManager::Of(GetEngine());
  // Set without notifying, so showing a stored volume does not count as a change by the player.
  if (platform::Slider* music = musicSlider.Get()) music->SetValueWithoutNotify(data.MusicVolume());
  if (platform::Slider* effects = effectsSlider.Get()) effects->SetValueWithoutNotify(data.EffectsVolume());
  follow(volumeSlider.Get(), &Settings::VolumeSettingChanged);
  follow(musicSlider.Get(), &Settings::MusicVolumeChanged);
  follow(effectsSlider.Get(), &Settings::EffectsVolumeChanged);
}

void Settings::SetGrahics(int graphics) {
  const platform::RenderQualityProfile* profile = nullptr;
  SelectedGraphics stored = SelectedGraphics::NotDefined;
  switch (graphics) {
    case 2:
      profile = &highGraphics;
      stored = SelectedGraphics::High;
      break;
    case 1:
      profile = &mediumGraphics;
      stored = SelectedGraphics::Medium;
      break;
    case 0:
      profile = &lowGraphics;
      stored = SelectedGraphics::Low;
      break;
    // Returns before anything is applied, stored or closed.
    default:
      return;
  }
  platform::RenderQuality::Of(GetEngine()).SetActive(*profile);
  DataManager::Of(GetEngine()).SetGraphics(stored);
  // Comes last and also brings the main menu back; selectGraphicsPanel has to be set for this
  // call.
  selectGraphicsPanel->HidePanel();
}

// The result points into this object, so it must not be used after this Settings is gone.
const platform::RenderQualityProfile* Settings::ProfileFor(SelectedGraphics graphics) const {
  switch (graphics) {
    case SelectedGraphics::Low: return &lowGraphics;
    case SelectedGraphics::Medium: return &mediumGraphics;
    case SelectedGraphics::High: return &highGraphics;
    default: return nullptr;
  }
}

// Lasts only as long as the device keeps it, as nothing is written to DataManager.
void Settings::VolumeSettingChanged(float value) { platform::CurrentAudioDevice().SetMasterVolume(value); }

void Settings::MusicVolumeChanged(float value) {
  platform::AudioDevice& device = platform::CurrentAudioDevice();
  device.SetGroupVolume(platform::AudioGroup::Music, value);
  // Stores the volume read back from the device, so the record matches what the device holds
  // rather than the raw slider value.
  DataManager::Of(GetEngine()).SetMusicVolume(device.GroupVolume(platform::AudioGroup::Music));
}

void Settings::EffectsVolumeChanged(float value) {
  platform::AudioDevice& device = platform::CurrentAudioDevice();
  device.SetGroupVolume(platform::AudioGroup::Effects, value);
  DataManager::Of(GetEngine()).SetEffectsVolume(device.GroupVolume(platform::AudioGroup::Effects));
}

}  // namespace ragdash
