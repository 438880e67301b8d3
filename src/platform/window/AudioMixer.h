#pragma once

#include <cstdint>
#include <map>

#include "platform/audio/AudioClip.h"

namespace ragdash::platform {

// Mixes the voices of the audio device into interleaved float frames at the output's rate:
// each voice plays one clip once from its start, resampled linearly, at its own volume times
// the master volume.
class AudioMixer {
 public:
  AudioMixer(int sampleRate, int channels);

  int SampleRate() const { return sampleRate_; }
  int Channels() const { return channels_; }

  void Play(std::uint64_t voice, const AudioClip& clip, float volume);
  void Stop(std::uint64_t voice) { voices_.erase(voice); }
  bool IsPlaying(std::uint64_t voice) const { return voices_.count(voice) > 0; }
  void SetVoiceVolume(std::uint64_t voice, float volume);
  // Adds `frames` frames of every voice, times `masterVolume`, to `out` (cleared first), and
  // lets voices whose clip has ended go.
  void Mix(float* out, int frames, float masterVolume);

 private:
  struct Voice {
    AudioClip clip;
    float volume = 1;
    double position = 0;  // in the clip's frames
  };
  int sampleRate_;
  int channels_;
  std::map<std::uint64_t, Voice> voices_;
};

}  // namespace ragdash::platform
