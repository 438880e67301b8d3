#pragma once

#include <cstdint>

#include "platform/audio/AudioClip.h"

namespace ragdash::platform {

// What a voice is, for the player's volume settings: music or every other sound.
enum class AudioGroup { Effects = 0, Music = 1 };

// How a voice plays its clip: its volume, its speed (2 plays an octave up, in half the time),
// whether it starts again from the top when it ends, where it sits between the speakers (-1 all
// left, 0 both, 1 all right) and which of the player's volumes it follows.
struct VoiceSettings {
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  float pan = 0;
  AudioGroup group = AudioGroup::Effects;
};

// The sound backend, an engine service. Each audio output owns one voice; a voice plays one clip
// at a time, and all voices are mixed together. The master volume scales every voice, the
// music and effects volumes the voices of their group.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Starts `clip` on `voice` from its start, once at its own pitch, replacing what the voice
  // played; an empty clip silences the voice.
  void Play(std::uint64_t voice, const AudioClip& clip, float volume) { Start(voice, clip, {volume, 1, false}); }
  // As Play, with the voice's pitch and looping.
  virtual void Start(std::uint64_t voice, const AudioClip& clip, const VoiceSettings& settings) = 0;
  virtual void Stop(std::uint64_t voice) = 0;
  virtual bool IsPlaying(std::uint64_t voice) const = 0;
  virtual void SetVoiceVolume(std::uint64_t voice, float volume) = 0;
  // Takes effect at once on a playing voice, from where it is in its clip.
  virtual void SetVoicePitch(std::uint64_t voice, float pitch) = 0;
  // Clamped to [-1, 1]; takes effect at once.
  virtual void SetVoicePan(std::uint64_t voice, float pan) = 0;
  float MasterVolume() const { return masterVolume_; }
  // Clamped to [0, 1].
  virtual void SetMasterVolume(float volume);
  float GroupVolume(AudioGroup group) const { return groupVolumes_[Index(group)]; }
  // Clamped to [0, 1].
  void SetGroupVolume(AudioGroup group, float volume);

  // Pitch is kept to four octaves either way: beyond that a voice is silence or a click.
  static float ClampPitch(float pitch);
  static float ClampPan(float pan);

 private:
  static int Index(AudioGroup group) { return group == AudioGroup::Music ? 1 : 0; }

  float masterVolume_ = 1;
  float groupVolumes_[2] = {1, 1};
};

// The engine's audio device, or a null device installed on first use (headless runs).
AudioDevice& CurrentAudioDevice();
// The engine's audio device if there is an engine and it has one; never installs one.
AudioDevice* FindAudioDevice();

}  // namespace ragdash::platform
