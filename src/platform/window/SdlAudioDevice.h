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

// The audio device of the window build: SDL's default output, or in the browser the page's
// worklet output where it has one (SDL's would play from the page's thread, which a race's load
// holds up). Voices are mixed on the game's thread once per frame and queued ahead by time (more
// after slow frames, and before a scene load enough to last through it, dropped once the new scene
// runs), so no lock is shared with the output's thread.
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

  // A scene load holds up the frame: sound to last through it goes ahead now.
  void OnSceneLoading(Engine&) override;
  // Tops the device's queue up with freshly mixed sound.
  void OnAfterLateFrame(Engine&) override;
  // `atLeastSeconds`: the least to have queued after it (AudioMixer::TopUp).
  void Pump(double atLeastSeconds = 0);
  int SampleRate() const { return mixer_.SampleRate(); }
  // Frames queued and not played yet.
  int QueuedFrames() const;

 private:
  SdlAudioDevice(std::uint32_t device, int sampleRate, int channels) : device_(device), mixer_(sampleRate, channels) {}
  void DropQueued();

  std::uint32_t device_;  // 0: the page's output
  int framesToDrop_ = 0;  // counts down from a scene load seen coming to dropping what was queued for it
  AudioMixer mixer_;
  std::vector<float> buffer_;
  std::optional<std::chrono::steady_clock::time_point> lastPump_;
};

}  // namespace ragdash::platform
