/*
 * Feeds SDL's audio queue from the mixer: Open starts the output and builds the mixer for the rate
 * and channel count it got, and each Pump mixes just enough sound to refill the queue to its
 * target length. Without further pumps the queue drains and the output falls silent.
 */
#include "platform/window/SdlAudioDevice.h"

#include <SDL.h>

#include <vector>

#include "platform/core/log/TextFormat.h"

namespace ragdash::platform {

namespace {
// Sound queued ahead of the speaker: enough to ride over a slow frame, short enough that a
// button's click follows the press closely.
constexpr double kQueueSeconds = 0.06;
}  // namespace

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
  // Only the rate may differ from the request; SDL converts the format and channels itself, so
  // Pump can queue floats as they are.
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
  const int channels = mixer_.Channels();
  const auto bytesPerFrame = static_cast<Uint32>(sizeof(float) * static_cast<std::size_t>(channels));
  const auto wanted = static_cast<Uint32>(kQueueSeconds * mixer_.SampleRate());
  const Uint32 queued = SDL_GetQueuedAudioSize(device_) / bytesPerFrame;
  if (queued >= wanted) return;
  // At 48000 Hz the target is 2880 frames; with 1024 still queued, 1856 are mixed, which is 3712
  // floats in stereo.
  std::vector<float> buffer(static_cast<std::size_t>(wanted - queued) * static_cast<std::size_t>(channels));
  mixer_.Mix(buffer.data(), static_cast<int>(wanted - queued), MasterVolume());
  SDL_QueueAudio(device_, buffer.data(), static_cast<Uint32>(buffer.size() * sizeof(float)));
}

}  // namespace ragdash::platform
