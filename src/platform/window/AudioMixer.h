#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"

namespace ragdash::platform {

// Mixes the voices of the audio device into interleaved float frames at the output's rate:
// each voice plays one clip from its start, once or over and over, resampled linearly at its
// pitch, at its own volume times its group's and the master volume, panned between the first two
// output channels. The sum goes through a soft limiter: loud moments are rounded off below full
// scale instead of clipped.
class AudioMixer {
 public:
  // Sound kept queued ahead of the speaker: at least this much, more after long frames.
  static constexpr double kMinAheadSeconds = 0.12;
  static constexpr double kMaxAheadSeconds = 0.3;
  // Before a scene load, which holds up the frame (and in the browser the page), for as long as
  // a race's load takes on a slow phone.
  static constexpr double kLoadAheadSeconds = 1.0;
  // Where the limiter starts to bend, and the level it never reaches.
  static constexpr float kLimiterKnee = 0.75f;
  static constexpr float kLimiterCeiling = 0.98f;

  AudioMixer(int sampleRate, int channels);

  int SampleRate() const { return sampleRate_; }
  int Channels() const { return channels_; }

  void Play(std::uint64_t voice, const AudioClip& clip, float volume) { Start(voice, clip, {volume, 1, false}); }
  void Start(std::uint64_t voice, const AudioClip& clip, const VoiceSettings& settings);
  void Stop(std::uint64_t voice) { voices_.erase(voice); }
  bool IsPlaying(std::uint64_t voice) const { return voices_.count(voice) > 0; }
  void SetVoiceVolume(std::uint64_t voice, float volume);
  void SetVoicePitch(std::uint64_t voice, float pitch);
  void SetVoicePan(std::uint64_t voice, float pan);
  void SetGroupVolume(AudioGroup group, float volume);
  // Adds `frames` frames of every voice, times `masterVolume`, to `out` (cleared first), limits
  // the sum, and lets voices whose clip has ended go.
  void Mix(float* out, int frames, float masterVolume);
  // For a queue the speaker drains on its own: with `queuedFrames` still in it and
  // `sinceLastTopUp` seconds since the last call, mixes into `out` (resized) what fills it to
  // three of the longest recent frames (within the bounds above), so that the next frame, even a
  // slow one, ends before the speaker runs dry, and to at least `atLeastSeconds` (a known long
  // frame ahead, up to kLoadAheadSeconds). Returns the frames mixed.
  int TopUp(int queuedFrames, double sinceLastTopUp, float masterVolume, std::vector<float>& out,
            double atLeastSeconds = 0);
  // The limiter's curve: unchanged up to the knee, then bending smoothly towards the ceiling.
  static float Limit(float sample);

 private:
  struct Voice {
    AudioClip clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    float pan = 0;
    AudioGroup group = AudioGroup::Effects;
    double position = 0;  // in the clip's frames
  };
  int sampleRate_;
  int channels_;
  float groupVolumes_[2] = {1, 1};
  double longestFrame_ = 0;
  std::map<std::uint64_t, Voice> voices_;
};

}  // namespace ragdash::platform
