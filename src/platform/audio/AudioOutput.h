#pragma once

#include <cstdint>

#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"

namespace ragdash::platform {

// An audio output on a scene object: plays one clip at a time through the audio device. Playing
// replaces whatever it played; playing an empty clip silences it.
class AudioOutput : public Behaviour {
 public:
  AudioOutput();
  const AudioClip& Clip() const { return clip_; }
  void SetClip(AudioClip clip) { clip_ = std::move(clip); }
  float Volume() const { return volume_; }
  void SetVolume(float volume);
  // Plays the current clip from its start.
  void Play();
  void Stop();
  bool IsPlaying() const;
  std::uint64_t Voice() const { return voice_; }

  static void Describe(TypeBuilder<AudioOutput>& t) {
    t.Field("clip", &AudioOutput::clip_).Field("volume", &AudioOutput::volume_);
  }

 protected:
  void OnDisabled() override { Stop(); }
  void OnDestroyed() override { Stop(); }

 private:
  AudioClip clip_;
  float volume_ = 1;
  std::uint64_t voice_;
};

}  // namespace ragdash::platform
