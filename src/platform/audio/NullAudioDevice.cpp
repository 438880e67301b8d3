#include "platform/audio/NullAudioDevice.h"

#include "platform/core/Engine.h"

namespace ragdash::platform {

double NullAudioDevice::Now() {
  return Engine::HasCurrent() ? Engine::Current().Time().RealTimeSinceStartup() : 0.0;
}

void NullAudioDevice::Play(std::uint64_t voice, const AudioClip& clip, float volume) {
  history_.push_back({voice, clip.Empty() ? std::string() : clip.Name(), volume, Now()});
  if (clip.Empty()) {
    voices_.erase(voice);
    return;
  }
  voices_[voice] = {clip, volume, Now()};
}

void NullAudioDevice::Stop(std::uint64_t voice) { voices_.erase(voice); }

bool NullAudioDevice::IsPlaying(std::uint64_t voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return false;
  return Now() - it->second.startedAt < it->second.clip.Length();
}

void NullAudioDevice::SetVoiceVolume(std::uint64_t voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

std::string NullAudioDevice::PlayingClip(std::uint64_t voice) const {
  return IsPlaying(voice) ? voices_.at(voice).clip.Name() : std::string();
}

}  // namespace ragdash::platform
