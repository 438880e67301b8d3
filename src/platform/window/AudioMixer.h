#pragma once

#include <cstdint>
#include <map>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"

namespace ragdash::platform {

// Mixes the voices of the audio device into interleaved float frames at the output's rate:
// each voice plays one clip from its start, once or over and over, resampled linearly at its
// pitch, at its own volume times the master volume.
class AudioMixer {
 public:
  AudioMixer(int sampleRate, int channels);

  int SampleRate() const { return sampleRate_; }
  int Channels() const { return channels_; }

  void Play(std::uint64_t voice, const AudioClip& clip, float volume) { Start(voice, clip, {volume, 1, false}); }
  void Start(std::uint64_t voice, const AudioClip& clip, const VoiceSettings& settings);
  void Stop(std::uint64_t voice) { voices_.erase(voice); }
  bool IsPlaying(std::uint64_t voice) const { return voices_.count(voice) > 0; }
  void SetVoiceVolume(std::uint64_t voice, float volume);
  void SetVoicePitch(std::uint64_t voice, float pitch);
  // Adds `frames` frames of every voice, times `masterVolume`, to `out` (cleared first), and
  // lets voices whose clip has ended go.
  void Mix(float* out, int frames, float masterVolume);

 private:
  struct Voice {
    AudioClip clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    double position = 0;  // in the clip's frames
  };
  int sampleRate_;
  int channels_;
  std::map<std::uint64_t, Voice> voices_;
};

}  // namespace ragdash::platform
