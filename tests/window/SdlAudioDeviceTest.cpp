#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/scene/Scene.h"
#include "platform/core/time/Engine.h"
#include "platform/window/AudioMixer.h"
#include "platform/window/SdlAudioDevice.h"
#include "support/EngineHarness.h"

namespace ragdash {
namespace {

using namespace platform;

// SDL's silent output driver stands in for a sound card: the real device code runs, queueing
// mixed sound, without a speaker.
TEST(SdlAudioDeviceTest, PlaysAClipThroughTheQueueUntilItHasBeenMixed) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  auto device = SdlAudioDevice::Open(&error);
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_TRUE(device) << error;

  device->SetMasterVolume(0.5f);
  EXPECT_FLOAT_EQ(device->MasterVolume(), 0.5f);
  // A clip a little longer than one top-up of the queue.
  AudioClip clip = AudioClip::FromSamples("tone", device->SampleRate(), 1,
                                          std::vector<float>(static_cast<std::size_t>(device->SampleRate() / 4), 0.3f));
  device->Play(7, clip, 1);
  EXPECT_TRUE(device->IsPlaying(7));
  device->Pump();
  EXPECT_TRUE(device->IsPlaying(7));
  device->Stop(7);
  EXPECT_FALSE(device->IsPlaying(7));

  device->Play(8, AudioClip::FromSamples("click", device->SampleRate(), 1, std::vector<float>(64, 0.3f)), 1);
  // The output drains the queue in real time; each top-up mixes more of the click until it is all
  // queued and the voice is done.
  for (int i = 0; i < 100 && device->IsPlaying(8); ++i) {
    device->Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(device->IsPlaying(8));
}

// A scene load holds up its frame: sound to last through it (a race's load on a slow phone) goes
// ahead just before it, and once the new scene has drawn its first frame what is left of the old
// scene's sound is dropped, so that the new scene's is not heard late.
TEST(SdlAudioDeviceTest, ASceneLoadIsCoveredAheadAndTheOldScenesSoundDroppedAfterIt) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  auto device = SdlAudioDevice::Open(&error);
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_TRUE(device) << error;
  test::EngineHarness harness;
  Engine& engine = harness.Engine();
  engine.AddSystem(device);
  engine.Scenes().Add("Next", [](Scene&) {});
  device->Play(1, AudioClip::FromSamples("hum", device->SampleRate(), 1, {0.2f}), 1);
  const double rate = device->SampleRate();
  harness.Step();
  EXPECT_LE(device->QueuedFrames(), AudioMixer::kMaxAheadSeconds * rate) << "an ordinary frame";
  engine.LoadSceneAsync("Next");
  harness.Step();
  EXPECT_GE(device->QueuedFrames(), 0.9 * AudioMixer::kLoadAheadSeconds * rate) << "the load's frame";
  harness.Step();
  EXPECT_LE(device->QueuedFrames(), AudioMixer::kMaxAheadSeconds * rate) << "the new scene running";
}

}  // namespace
}  // namespace ragdash
