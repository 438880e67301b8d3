/*
 * Applies one of three quality presets to the renderer and stores the choice, and passes the
 * volume slider's value on to the audio device. SetGrahics starts from a menu index, while
 * ProfileFor starts from the stored value and leads to the same presets. Other classes reach those
 * presets through the static instance, which OnCreate fills.
 */
#include "frontend/Settings.h"

#include "data/DataManager.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/reflect/Argument.h"
#include "platform/render/RenderQuality.h"

namespace ragdash {

platform::Ref<Settings> Settings::instance;

void Settings::OnCreate() {
  // The first Settings created takes the slot, and a later one leaves it alone while that
  // reference still holds.
  if (!instance) instance = this;
}

void Settings::OnFirstFrame() {
  platform::Slider* slider = volumeSlider.Get();
  if (!slider) return;
  // The listener keeps Refs and tests both, so a value change arriving after either object is gone
  // does nothing.
  platform::Ref<Settings> self(this);
  platform::Ref<platform::Slider> source(slider);
  slider->OnValueChanged().AddListener([self, source](const platform::Argument&) {
    if (self && source) self->VolumeSettingChanged(source->Value());
  });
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
    default:
      return;
  }
  platform::RenderQuality::Of(GetEngine()).SetActive(*profile);
  DataManager::Of(GetEngine()).SetGraphics(stored);
  selectGraphicsPanel->HidePanel();
}

const platform::RenderQualityProfile* Settings::ProfileFor(SelectedGraphics graphics) const {
  switch (graphics) {
    case SelectedGraphics::Low: return &lowGraphics;
    case SelectedGraphics::Medium: return &mediumGraphics;
    case SelectedGraphics::High: return &highGraphics;
    default: return nullptr;
  }
}

void Settings::VolumeSettingChanged(float value) { platform::CurrentAudioDevice().SetMasterVolume(value); }

}  // namespace ragdash
