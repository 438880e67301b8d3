#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/core/time/EngineSystem.h"
#include "platform/window/AudioMixer.h"

namespace ragdash::platform {

// The audio device of the window build: SDL's default output. Voices are mixed on the game's
// thread once per frame and queued ahead by time (more after slow frames), so no lock is shared
// with SDL's thread.
// Install it as both the engine's AudioDevice service and an engine system.
class SdlAudioDevice : public AudioDevice, public EngineSystem {
 public:
  // Opens the default output; nullptr with the reason in *error when there is none.
  static std::shared_ptr<SdlAudioDevice> Open(std::string* error);
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  void Start(std::uint64_t voice, const AudioClip& clip, const VoiceSettings& settings) override {
    mixer_.Start(voice, clip, settings);
  }
  void Stop(std::uint64_t voice) override { mixer_.Stop(voice); }
  bool IsPlaying(std::uint64_t voice) const override { return mixer_.IsPlaying(voice); }
  void SetVoiceVolume(std::uint64_t voice, float volume) override { mixer_.SetVoiceVolume(voice, volume); }
  void SetVoicePitch(std::uint64_t voice, float pitch) override { mixer_.SetVoicePitch(voice, pitch); }
  void SetVoicePan(std::uint64_t voice, float pan) override { mixer_.SetVoicePan(voice, pan); }

  // Tops the device's queue up with freshly mixed sound.
  void OnAfterLateFrame(Engine&) override { Pump(); }
  void Pump();
  int SampleRate() const { return mixer_.SampleRate(); }

 private:
  SdlAudioDevice(std::uint32_t device, int sampleRate, int channels) : device_(device), mixer_(sampleRate, channels) {}

  std::uint32_t device_;
  AudioMixer mixer_;
  std::vector<float> buffer_;
  std::optional<std::chrono::steady_clock::time_point> lastPump_;
};

}  // namespace ragdash::platform
