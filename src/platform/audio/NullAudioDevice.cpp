/*
 * Keeps a map from voice to clip, settings and start time, and works out from the clock whether a
 * voice still plays, without timers or callbacks. Start replaces the voice's entry, the setters
 * edit it in place and ignore a voice that has none, and Stop erases it. The queries go through
 * IsPlaying first, so an entry that has run out but has not been swept yet already reads as
 * silent.
 */
#include "platform/audio/NullAudioDevice.h"

#include <algorithm>

#include "platform/core/time/Engine.h"

namespace ragdash::platform {

// Without an engine the time stands at 0, so a clip of positive length started then does not run
// out.
double NullAudioDevice::Now() {
  return Engine::HasCurrent() ? Engine::Current().Time().RealTimeSinceStartup() : 0.0;
}

void NullAudioDevice::Start(std::uint64_t voice, const AudioClip& clip, const VoiceSettings& settings) {
  VoiceSettings s = settings;
  s.pitch = ClampPitch(s.pitch);
  s.pan = ClampPan(s.pan);
  // Recorded before the empty check, so that a silencing play enters the history as well.
  if (keepHistory_) history_.push_back({voice, clip.Empty() ? std::string() : clip.Name(), s.volume, Now(), s.pitch, s.loop});
  if (clip.Empty()) {
    voices_.erase(voice);
    return;
  }
  voices_[voice] = {clip, s, Now()};
  if (voices_.size() >= sweepAt_) ForgetFinishedVoices();
}

// One-shots that ran out are never stopped by their outputs: drop them now and then, so that the
// voices of scenes long gone do not pile up.
void NullAudioDevice::ForgetFinishedVoices() {
  // The next sweep waits for twice the survivors, but at least 64: 50 left gives 100, 10 left
  // gives 64. With a fixed limit, 64 looping voices would cause a sweep on every Start.
  std::erase_if(voices_, [this](const auto& entry) { return !Playing(entry.second); });
  sweepAt_ = std::max<std::size_t>(64, voices_.size() * 2);
}

// A 3-second clip at pitch 1.5 counts as playing for 2 seconds.
bool NullAudioDevice::Playing(const Voice& v) const {
  // A pitch change part-way through is taken as if it held from the start: close enough here.
  return v.settings.loop || Now() - v.startedAt < v.clip.Length() / v.settings.pitch;
}

void NullAudioDevice::Stop(std::uint64_t voice) { voices_.erase(voice); }

bool NullAudioDevice::IsPlaying(std::uint64_t voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && Playing(it->second);
}

void NullAudioDevice::SetVoiceVolume(std::uint64_t voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.settings.volume = volume;
}

void NullAudioDevice::SetVoicePitch(std::uint64_t voice, float pitch) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.settings.pitch = ClampPitch(pitch);
}

void NullAudioDevice::SetVoicePan(std::uint64_t voice, float pan) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.settings.pan = ClampPan(pan);
}

std::string NullAudioDevice::PlayingClip(std::uint64_t voice) const {
  return IsPlaying(voice) ? voices_.at(voice).clip.Name() : std::string();
}

std::optional<NullAudioDevice::VoiceState> NullAudioDevice::State(std::uint64_t voice) const {
  if (!IsPlaying(voice)) return std::nullopt;
  const Voice& v = voices_.at(voice);
  return VoiceState{v.clip.Name(), v.settings.volume, v.settings.pitch, v.settings.loop, v.settings.pan, v.settings.group};
}

std::map<std::uint64_t, NullAudioDevice::VoiceState> NullAudioDevice::PlayingVoices() const {
  std::map<std::uint64_t, VoiceState> out;
  for (const auto& [voice, v] : voices_)
    if (auto state = State(voice)) out[voice] = *state;
  return out;
}

}  // namespace ragdash::platform
