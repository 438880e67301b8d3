/*
 * Keeps the volume state shared by sound backends and the range rules for pan and pitch, together
 * with two ways of finding the engine's device: one installs a null device when there is none, the
 * other only looks.
 */
#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/audio/NullAudioDevice.h"
#include "platform/core/time/Engine.h"

namespace ragdash::platform {

void AudioDevice::SetMasterVolume(float volume) {
  // The finite check is needed because std::clamp passes NaN through; a non-finite value keeps the
  // previous volume.
  masterVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : masterVolume_;
}

void AudioDevice::SetGroupVolume(AudioGroup group, float volume) {
  float& v = groupVolumes_[Index(group)];
  v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : v;
}

float AudioDevice::ClampPan(float pan) { return std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f; }

float AudioDevice::ClampPitch(float pitch) { return std::isfinite(pitch) ? std::clamp(pitch, 1.0f / 16, 16.0f) : 1.0f; }

AudioDevice& CurrentAudioDevice() {
  Engine& engine = Engine::Current();
  if (auto* device = engine.Service<AudioDevice>()) return *device;
  auto device = std::make_shared<NullAudioDevice>();
  engine.SetService<AudioDevice>(device);
  return *device;
}

AudioDevice* FindAudioDevice() { return Engine::HasCurrent() ? Engine::Current().Service<AudioDevice>() : nullptr; }

}  // namespace ragdash::platform
