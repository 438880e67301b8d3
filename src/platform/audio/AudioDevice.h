#pragma once

#include <cstdint>

#include "platform/audio/AudioClip.h"

namespace ragdash::platform {

// The sound backend, an engine service. Each audio output owns one voice; a voice plays one clip
// at a time. The master volume scales every voice.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Starts `clip` on `voice` from its start, replacing what the voice played; an empty clip
  // silences the voice.
  virtual void Play(std::uint64_t voice, const AudioClip& clip, float volume) = 0;
  virtual void Stop(std::uint64_t voice) = 0;
  virtual bool IsPlaying(std::uint64_t voice) const = 0;
  virtual void SetVoiceVolume(std::uint64_t voice, float volume) = 0;
  float MasterVolume() const { return masterVolume_; }
  // Clamped to [0, 1].
  virtual void SetMasterVolume(float volume);

 private:
  float masterVolume_ = 1;
};

// The engine's audio device, or a null device installed on first use (headless runs).
AudioDevice& CurrentAudioDevice();
// The engine's audio device if there is an engine and it has one; never installs one.
AudioDevice* FindAudioDevice();

}  // namespace ragdash::platform
