#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace ragdash::platform {

// A device without sound: it records what was played, for tests and headless runs. A voice
// counts as playing until it is stopped, replaced, or its clip's length has passed in real time.
class NullAudioDevice : public AudioDevice {
 public:
  struct Played {
    std::uint64_t voice;
    std::string clip;  // empty: a silencing play of an empty clip
    float volume;
    double realTime;
  };

  void Play(std::uint64_t voice, const AudioClip& clip, float volume) override;
  void Stop(std::uint64_t voice) override;
  bool IsPlaying(std::uint64_t voice) const override;
  void SetVoiceVolume(std::uint64_t voice, float volume) override;

  const std::vector<Played>& History() const { return history_; }
  // The clip the voice plays now, or empty.
  std::string PlayingClip(std::uint64_t voice) const;
  void ClearHistory() { history_.clear(); }

 private:
  struct Voice {
    AudioClip clip;
    float volume = 1;
    double startedAt = 0;
  };
  static double Now();

  std::map<std::uint64_t, Voice> voices_;
  std::vector<Played> history_;
};

}  // namespace ragdash::platform
