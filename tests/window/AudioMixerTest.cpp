#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/window/AudioMixer.h"

namespace ragdash {
namespace {

using platform::AudioClip;
using platform::AudioGroup;
using platform::AudioMixer;

TEST(AudioMixerTest, ClipsAreResampledSpreadOverChannelsPannedAndScaledByTheirVolumes) {
  struct Case {
    const char* name;
    int clipRate, clipChannels;
    std::vector<float> samples;
    float volume, master;
    std::vector<float> expected;  // stereo output at 100 frames/s: its first frames
    float pan = 0;
    AudioGroup group = AudioGroup::Effects;
    float groupVolume = 1;
  };
  const Case cases[] = {
      {"mono to both channels", 100, 1, {0.5f, -0.5f}, 1, 1, {0.5f, 0.5f, -0.5f, -0.5f}},
      {"half the rate doubles each sample with a step between", 50, 1, {0.0f, 0.6f}, 1, 1,
       {0, 0, 0.3f, 0.3f, 0.6f, 0.6f}},
      {"stereo keeps its sides", 100, 2, {0.25f, -0.25f}, 1, 1, {0.25f, -0.25f}},
      {"voice and master volume multiply", 100, 1, {0.8f}, 0.5f, 0.5f, {0.2f, 0.2f}},
      {"a voice a little to the left fades the right side", 100, 1, {0.4f}, 1, 1, {0.4f, 0.2f}, -0.5f},
      {"a voice all to the right is silent on the left", 100, 1, {0.4f}, 1, 1, {0, 0.4f}, 1},
      {"music follows the music volume", 100, 1, {0.4f}, 1, 1, {0.1f, 0.1f}, 0, AudioGroup::Music, 0.25f},
      {"effects follow the effects volume", 100, 1, {0.4f}, 1, 1, {0.2f, 0.2f}, 0, AudioGroup::Effects, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AudioMixer mixer(100, 2);
    mixer.SetGroupVolume(c.group, c.groupVolume);
    // The other group's volume leaves this voice alone.
    mixer.SetGroupVolume(c.group == AudioGroup::Music ? AudioGroup::Effects : AudioGroup::Music, 0);
    mixer.Start(1, AudioClip::FromSamples("clip", c.clipRate, c.clipChannels, c.samples), {c.volume, 1, false, c.pan, c.group});
    std::vector<float> out(c.expected.size());
    mixer.Mix(out.data(), static_cast<int>(out.size() / 2), c.master);
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-5f) << i;
  }
}

TEST(AudioMixerTest, ALoudMixIsRoundedOffBelowFullScaleAndALouderSumStaysLouder) {
  // Up to eight voices of 0.5 each at once, in steps of a sixteenth of a voice: sums from 0 to 4.
  AudioMixer mixer(100, 1);
  std::vector<float> sums, out(1);
  for (int step = 0; step <= 128; ++step) {
    for (int v = 0; v < 8; ++v) {
      const float volume = std::clamp(step / 16.0f - v, 0.0f, 1.0f);
      mixer.Play(static_cast<std::uint64_t>(v + 1), AudioClip::FromSamples("loud", 100, 1, {0.5f}), volume);
    }
    mixer.Mix(out.data(), 1, 1);
    sums.push_back(out[0]);
  }
  for (std::size_t k = 0; k < sums.size(); ++k) {
    SCOPED_TRACE(k);
    const float sum = static_cast<float>(k) / 32;
    EXPECT_LT(sums[k], 1.0f);
    if (sum <= 0.7f) {
      EXPECT_NEAR(sums[k], sum, 1e-5f) << "quiet mixes pass unchanged";
    }
    if (k > 0) {
      EXPECT_GT(sums[k], sums[k - 1]) << "louder in, louder out";
    }
  }
  for (float x : {1.0f, 2.0f, 1e6f, -1e6f}) {
    EXPECT_LT(std::fabs(AudioMixer::Limit(x)), 1.0f) << x;
    EXPECT_EQ(std::signbit(AudioMixer::Limit(x)), std::signbit(x)) << x;
  }
}

// The speaker of a sound card: it takes the queue's sound in chunks of its own size at its own
// pace and records what it played, a gap where the queue had run dry.
struct Speaker {
  int rate, chunk;
  std::deque<float> queue;
  std::vector<float> played;
  long long chunksTaken = 0;

  void Run(double until) {
    while ((chunksTaken + 1) * chunk <= static_cast<long long>(until * rate)) {
      for (int i = 0; i < chunk; ++i) {
        played.push_back(queue.empty() ? 0.0f : queue.front());
        if (!queue.empty()) queue.pop_front();
      }
      ++chunksTaken;
    }
  }
};

TEST(AudioMixerTest, TheQueueRidesOverSlowFramesWithoutAGap) {
  struct Case {
    const char* name;
    double frame;      // seconds, each frame
    double slowFrame;  // one frame in ten takes this long
    double load = 0;   // frame 60 loads a scene for this long, known a frame ahead
  };
  const Case cases[] = {
      {"60 frames a second", 1.0 / 60, 1.0 / 60},
      {"30 frames a second", 1.0 / 30, 1.0 / 30},
      {"30 frames a second with a slow frame now and then", 1.0 / 30, 0.09},
      {"a hitch after a second of smooth frames", 1.0 / 60, 0.1},
      {"a race's load on a slow phone", 1.0 / 60, 1.0 / 60, 0.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioMixer mixer(48000, 1);
    mixer.Start(1, AudioClip::FromSamples("hum", 48000, 1, {0.5f}), {1, 1, true});
    Speaker speaker{48000, 1024, {}, {}};
    std::vector<float> mixed;
    double now = 0, last = 0;
    for (int frame = 0; frame < 120; ++frame) {
      const bool loadNext = c.load > 0 && frame == 59;
      mixer.TopUp(static_cast<int>(speaker.queue.size()), frame == 0 ? 0.0 : now - last, 1, mixed,
                  loadNext ? AudioMixer::kLoadAheadSeconds : 0);
      speaker.queue.insert(speaker.queue.end(), mixed.begin(), mixed.end());
      last = now;
      now += c.load > 0 && frame == 60 ? c.load : frame % 10 == 9 ? c.slowFrame : c.frame;
      speaker.Run(now);
    }
    ASSERT_FALSE(speaker.played.empty());
    const auto gap = std::count(speaker.played.begin(), speaker.played.end(), 0.0f);
    EXPECT_EQ(gap, 0) << "silent samples of " << speaker.played.size();
  }
}

TEST(AudioMixerTest, AVoicePlaysOneClipOnceAndAnotherPlayReplacesIt) {
  AudioMixer mixer(100, 1);
  AudioClip beep = AudioClip::FromSamples("beep", 100, 1, {0.1f, 0.1f, 0.1f});
  AudioClip click = AudioClip::FromSamples("click", 100, 1, {0.6f, 0.6f});
  std::vector<float> out(2);

  mixer.Play(1, beep, 1);
  mixer.Mix(out.data(), 2, 1);
  EXPECT_TRUE(mixer.IsPlaying(1));
  mixer.Play(1, click, 1);  // from its start, in place of the beep
  mixer.Mix(out.data(), 2, 1);
  EXPECT_FLOAT_EQ(out[0], 0.6f);
  EXPECT_FLOAT_EQ(out[1], 0.6f);
  EXPECT_FALSE(mixer.IsPlaying(1));  // the click has ended
  mixer.Mix(out.data(), 2, 1);
  EXPECT_FLOAT_EQ(out[0], 0);

  mixer.Play(2, beep, 1);
  mixer.Play(2, AudioClip(), 1);  // an empty clip silences the voice
  EXPECT_FALSE(mixer.IsPlaying(2));
  mixer.Play(3, beep, 1);
  mixer.Stop(3);
  mixer.Mix(out.data(), 2, 1);
  EXPECT_FLOAT_EQ(out[0], 0);
}

TEST(AudioMixerTest, ALoopWrapsAroundAtItsPitchAndManyVoicesAddUp) {
  AudioMixer mixer(100, 1);
  AudioClip ramp = AudioClip::FromSamples("ramp", 100, 1, {0.0f, 0.1f, 0.2f, 0.3f});
  // The options are volume, pitch and loop. At pitch 2 the read position goes 0, 2, then 4, which
  // wraps to 0 in the four-sample clip. Six frames end exactly at the start again, which the
  // half-speed values below rely on.
  mixer.Start(1, ramp, {1, 2, true});  // every other sample, round and round
  std::vector<float> out(6);
  mixer.Mix(out.data(), 6, 1);
  const float twice[] = {0.0f, 0.2f, 0.0f, 0.2f, 0.0f, 0.2f};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[i], twice[i], 1e-5f) << i;
  EXPECT_TRUE(mixer.IsPlaying(1));

  mixer.SetVoicePitch(1, 0.5f);  // from where it is, at half speed, blending the seam
  mixer.Mix(out.data(), 6, 1);
  const float half[] = {0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[i], half[i], 1e-5f) << i;

  // Starting a voice again rewinds it to the first sample. Frame 1 is then (0.1 * 0.5 + 0.1) * 0.5
  // = 0.075, with the one-sample hum looping as a constant 0.1.
  mixer.Start(1, ramp, {0.5f, 1, true});
  mixer.Start(2, AudioClip::FromSamples("hum", 100, 1, {0.1f}), {1, 1, true});
  mixer.Mix(out.data(), 4, 0.5f);
  const float sum[] = {0.05f, 0.075f, 0.1f, 0.125f};  // (ramp / 2 + hum) at half the master volume
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], sum[i], 1e-5f) << i;
}

}  // namespace
}  // namespace ragdash
