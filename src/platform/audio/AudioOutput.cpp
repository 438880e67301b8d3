#include "platform/audio/AudioOutput.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioDevice.h"

namespace ragdash::platform {

namespace {
std::uint64_t NextVoice() {
  static std::uint64_t next = 0;
  return ++next;
}
}  // namespace

AudioOutput::AudioOutput() : voice_(NextVoice()) {}

void AudioOutput::SetVolume(float volume) {
  if (!std::isfinite(volume)) return;
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (AudioDevice* device = FindAudioDevice()) device->SetVoiceVolume(voice_, volume_);
}

void AudioOutput::Play() { CurrentAudioDevice().Play(voice_, clip_, volume_); }

void AudioOutput::Stop() {
  if (AudioDevice* device = FindAudioDevice()) device->Stop(voice_);
}

bool AudioOutput::IsPlaying() const {
  AudioDevice* device = FindAudioDevice();
  return device && device->IsPlaying(voice_);
}

}  // namespace ragdash::platform
