#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace ragdash::platform {

// A device without sound: it records what was played, for tests and headless runs. A voice
// counts as playing until it is stopped, replaced, or (unless it loops) its clip's length at its
// pitch has passed in real time. The history of plays is for tests: a game's silent device keeps
// none, so a long session does not grow with every sound.
class NullAudioDevice : public AudioDevice {
 public:
  explicit NullAudioDevice(bool keepHistory = true) : keepHistory_(keepHistory) {}

  struct Played {
    std::uint64_t voice;
    std::string clip;  // empty: a silencing play of an empty clip
    float volume;
    double realTime;
    float pitch = 1;
    bool loop = false;
  };
  // What a playing voice sounds like now.
  struct VoiceState {
    std::string clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    float pan = 0;
    AudioGroup group = AudioGroup::Effects;
  };

  void Start(std::uint64_t voice, const AudioClip& clip, const VoiceSettings& settings) override;
  void Stop(std::uint64_t voice) override;
  bool IsPlaying(std::uint64_t voice) const override;
  void SetVoiceVolume(std::uint64_t voice, float volume) override;
  void SetVoicePitch(std::uint64_t voice, float pitch) override;
  void SetVoicePan(std::uint64_t voice, float pan) override;

  const std::vector<Played>& History() const { return history_; }
  // The clip the voice plays now, or empty.
  std::string PlayingClip(std::uint64_t voice) const;
  // The voice's clip, volume and pitch while it plays.
  std::optional<VoiceState> State(std::uint64_t voice) const;
  // Every playing voice, by voice.
  std::map<std::uint64_t, VoiceState> PlayingVoices() const;
  void ClearHistory() { history_.clear(); }

 private:
  struct Voice {
    AudioClip clip;
    VoiceSettings settings;
    double startedAt = 0;
  };
  static double Now();
  bool Playing(const Voice& voice) const;
  void ForgetFinishedVoices();

  bool keepHistory_ = true;
  std::size_t sweepAt_ = 64;
  std::map<std::uint64_t, Voice> voices_;
  std::vector<Played> history_;
};

}  // namespace ragdash::platform
