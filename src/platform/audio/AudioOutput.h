#pragma once

#include <cstdint>

#include "platform/audio/AudioClip.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash::platform {

// An audio output on a scene object: plays one clip at a time through the audio device. Playing
// replaces whatever it played; playing an empty clip silences it. A looping output repeats its
// clip until stopped; its pitch and volume can follow the game while it plays. One that pauses
// with the game is silent while the time scale is 0 (the race's sounds under the pause screen)
// and pitched down while it is below 1 (slow motion);
// one that plays on start begins with its object's first frame (music, ambience). Its pan places it
// between the speakers; a music output follows the music volume, every other the effects volume.
class AudioOutput : public Behaviour {
 public:
  AudioOutput();
  const AudioClip& Clip() const { return clip_; }
  void SetClip(AudioClip clip) { clip_ = std::move(clip); }
  float Volume() const { return volume_; }
  void SetVolume(float volume);
  float Pitch() const { return pitch_; }
  void SetPitch(float pitch);
  float Pan() const { return pan_; }
  void SetPan(float pan);
  bool IsMusic() const { return music_; }
  // Taken at the next Play.
  void SetMusic(bool music) { music_ = music; }
  bool Loop() const { return loop_; }
  // Taken at the next Play.
  void SetLoop(bool loop) { loop_ = loop; }
  bool PausesWithGame() const { return pauseWithGame_; }
  void SetPausesWithGame(bool pauses);
  // Plays the current clip from its start.
  void Play();
  void Stop();
  bool IsPlaying() const;
  std::uint64_t Voice() const { return voice_; }

  static void Describe(TypeBuilder<AudioOutput>& t) {
    t.Field("clip", &AudioOutput::clip_)
        .Field("volume", &AudioOutput::volume_)
        .Field("pitch", &AudioOutput::pitch_)
        .Field("loop", &AudioOutput::loop_)
        .Field("pan", &AudioOutput::pan_)
        .Field("music", &AudioOutput::music_)
        .Field("playOnStart", &AudioOutput::playOnStart_)
        .Field("pauseWithGame", &AudioOutput::pauseWithGame_)
        .Method("Play", &AudioOutput::Play)
        .Method("Stop", &AudioOutput::Stop);
  }

 protected:
  void OnFirstFrame() override;
  void OnLateFrame() override;
  void OnDisabled() override { Stop(); }
  void OnDestroyed() override { Stop(); }

 private:
  bool Muted() const;
  float DeviceVolume() const { return muted_ ? 0.0f : volume_; }
  float SlowedBy() const;
  float DevicePitch() const;

  AudioClip clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  float pan_ = 0;
  bool music_ = false;
  bool playOnStart_ = false;
  bool pauseWithGame_ = false;
  bool muted_ = false;  // the device hears volume 0 while the game is paused
  float slowedBy_ = 1;  // the device hears the pitch times this in slow motion
  std::uint64_t voice_;
};

}  // namespace ragdash::platform
