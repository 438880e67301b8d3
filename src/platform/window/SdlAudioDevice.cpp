#include "platform/window/SdlAudioDevice.h"

#include <SDL.h>

#include <chrono>

#include "platform/core/log/TextFormat.h"

namespace ragdash::platform {

std::shared_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string* error) {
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
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0) {
    if (error) *error = Format("no sound output: {0}", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(device, 0);
  return std::shared_ptr<SdlAudioDevice>(new SdlAudioDevice(device, have.freq, have.channels));
}

SdlAudioDevice::~SdlAudioDevice() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Pump() {
  const auto now = std::chrono::steady_clock::now();
  const double since = lastPump_ ? std::chrono::duration<double>(now - *lastPump_).count() : 0.0;
  lastPump_ = now;
  for (AudioGroup group : {AudioGroup::Effects, AudioGroup::Music}) mixer_.SetGroupVolume(group, GroupVolume(group));
  const auto bytesPerFrame = static_cast<Uint32>(sizeof(float) * static_cast<std::size_t>(mixer_.Channels()));
  const auto queued = static_cast<int>(SDL_GetQueuedAudioSize(device_) / bytesPerFrame);
  if (mixer_.TopUp(queued, since, MasterVolume(), buffer_) == 0) return;
  SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
}

}  // namespace ragdash::platform
