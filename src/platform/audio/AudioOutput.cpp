/*
 * Turns an output's own settings into what the audio device is told for one voice. The volume and
 * pitch stay stored as set, and the device gets them with muting and slow motion applied. Play
 * samples both effects before it starts the voice; OnLateFrame samples them again and sends only
 * what changed. The setters skip the device call when no device is found, so the stored values
 * wait for the next Play.
 */
#include "platform/audio/AudioOutput.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioDevice.h"
#include "platform/core/time/Engine.h"

namespace ragdash::platform {

namespace {
// The first call returns 1, and the counter never goes back, so a destroyed output's number is not
// handed out again.
std::uint64_t NextVoice() {
  static std::uint64_t next = 0;
  return ++next;
}
}  // namespace

AudioOutput::AudioOutput() : voice_(NextVoice()) {}

void AudioOutput::SetVolume(float volume) {
  // std::clamp would let NaN through, so a non-finite value is dropped and the old volume stays.
  if (!std::isfinite(volume)) return;
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (AudioDevice* device = FindAudioDevice()) device->SetVoiceVolume(voice_, DeviceVolume());
}

void AudioOutput::SetPitch(float pitch) {
  pitch_ = AudioDevice::ClampPitch(pitch);
  slowedBy_ = SlowedBy();
  if (AudioDevice* device = FindAudioDevice()) device->SetVoicePitch(voice_, DevicePitch());
}

float AudioOutput::DevicePitch() const { return AudioDevice::ClampPitch(pitch_ * slowedBy_); }

float AudioOutput::SlowedBy() const {
  if (!pauseWithGame_ || !Engine::HasCurrent()) return 1;
  // A scale of 0 gives 1, since muting covers the full pause; 0.25 gives 0.5, one octave down.
  const float scale = Engine::Current().Time().TimeScale();
  // Slow motion sounds lower, though less than the clock slows: a third of the speed is
  // a little under an octave down rather than nearly two.
  return scale > 0 && scale < 1 ? std::sqrt(scale) : 1.0f;
}

void AudioOutput::SetPan(float pan) {
  pan_ = AudioDevice::ClampPan(pan);
  if (AudioDevice* device = FindAudioDevice()) device->SetVoicePan(voice_, pan_);
}

void AudioOutput::SetPausesWithGame(bool pauses) {
  pauseWithGame_ = pauses;
  // Applies the change at once: turning this on while the time scale is 0 silences the voice now.
  OnLateFrame();
}

bool AudioOutput::Muted() const { return pauseWithGame_ && Engine::HasCurrent() && Engine::Current().Time().TimeScale() == 0; }

void AudioOutput::Play() {
  // Both are sampled before Start because DeviceVolume reads muted_ and DevicePitch reads
  // slowedBy_.
  muted_ = Muted();
  slowedBy_ = SlowedBy();
  pan_ = AudioDevice::ClampPan(pan_);  // a scene file's value is taken as it is
  CurrentAudioDevice().Start(voice_, clip_,
                             {DeviceVolume(), DevicePitch(), loop_, pan_, music_ ? AudioGroup::Music : AudioGroup::Effects});
}

void AudioOutput::Stop() {
  if (AudioDevice* device = FindAudioDevice()) device->Stop(voice_);
}

bool AudioOutput::IsPlaying() const {
  AudioDevice* device = FindAudioDevice();
  return device && device->IsPlaying(voice_);
}

void AudioOutput::OnFirstFrame() {
  if (playOnStart_) Play();
}

void AudioOutput::OnLateFrame() {
  if (const float slowed = SlowedBy(); slowed != slowedBy_) {
    slowedBy_ = slowed;
    if (AudioDevice* device = FindAudioDevice()) device->SetVoicePitch(voice_, DevicePitch());
  }
  bool muted = Muted();
  if (muted == muted_) return;
  muted_ = muted;
  if (AudioDevice* device = FindAudioDevice()) device->SetVoiceVolume(voice_, DeviceVolume());
}

}  // namespace ragdash::platform
