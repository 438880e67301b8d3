/*
 * Mixes the game's voices and hands the samples to SDL's queue, or in the browser to the page's
 * output when that opens. Device 0 stands for the page, so each branch on it comes before the SDL
 * calls, which need a real device. Pump carries the sound: it measures the time since its last
 * call, has the mixer fill the shared buffer with what the queue lacks and pushes that.
 */
#include "platform/window/SdlAudioDevice.h"

#include <SDL.h>

#include <chrono>

#include "platform/core/log/TextFormat.h"

#ifdef __EMSCRIPTEN__
#include "platform/browser/PageAudio.h"
#endif

namespace ragdash::platform {

std::shared_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string* error) {
#ifdef __EMSCRIPTEN__
  if (const int rate = PageAudio::Open(2); rate > 0) return std::shared_ptr<SdlAudioDevice>(new SdlAudioDevice(0, rate, 2));
#endif
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = Format("no sound: {0}", SDL_GetError());
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  SDL_AudioSpec have{};
  // Only the rate may differ from the request, so samples stay stereo floats; the mixer is built
  // with the rate obtained.
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0) {
    if (error) *error = Format("no sound output: {0}", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // SDL opens a device paused, and nothing would play without this.
  SDL_PauseAudioDevice(device, 0);
  return std::shared_ptr<SdlAudioDevice>(new SdlAudioDevice(device, have.freq, have.channels));
}

SdlAudioDevice::~SdlAudioDevice() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioDevice::QueuedFrames() const {
#ifdef __EMSCRIPTEN__
  if (device_ == 0) return PageAudio::QueuedFrames();
#endif
  // Two float channels make 8 bytes a frame, so 8192 queued bytes are 1024 frames.
  const auto bytesPerFrame = static_cast<Uint32>(sizeof(float) * static_cast<std::size_t>(mixer_.Channels()));
  return static_cast<int>(SDL_GetQueuedAudioSize(device_) / bytesPerFrame);
}

void SdlAudioDevice::DropQueued() {
#ifdef __EMSCRIPTEN__
  if (device_ == 0) return PageAudio::Drop();
#endif
  SDL_ClearQueuedAudio(device_);
}

void SdlAudioDevice::OnSceneLoading(Engine&) {
  // What is left of it (the old scene's sound) is dropped once the new scene has drawn its first
  // frame, the load's own, so that the new scene is not heard late.
  Pump(AudioMixer::kLoadAheadSeconds);
  // The second OnAfterLateFrame from here drops the queue: 2 goes to 1, then 1 to 0.
  framesToDrop_ = 2;
}

void SdlAudioDevice::OnAfterLateFrame(Engine&) {
  // Dropping comes before Pump, so the emptied queue is refilled in the same call.
  if (framesToDrop_ > 0 && --framesToDrop_ == 0) DropQueued();
  Pump();
}

void SdlAudioDevice::Pump(double atLeastSeconds) {
  const auto now = std::chrono::steady_clock::now();
  const double since = lastPump_ ? std::chrono::duration<double>(now - *lastPump_).count() : 0.0;
  lastPump_ = now;
  for (AudioGroup group : {AudioGroup::Effects, AudioGroup::Music}) mixer_.SetGroupVolume(group, GroupVolume(group));
  const int mixed = mixer_.TopUp(QueuedFrames(), since, MasterVolume(), buffer_, atLeastSeconds);
  if (mixed == 0) return;
#ifdef __EMSCRIPTEN__
  if (device_ == 0) return PageAudio::Push(buffer_.data(), mixed);
#endif
  SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
}

}  // namespace ragdash::platform
