/*
 * Checks AudioMixer on plain float buffers, without a sound device. Clips are given to numbered
 * voices by Play, which runs once, or Start, which also takes pitch and looping; Mix then advances
 * the voices and writes the summed output. Sample rates are tiny round numbers so that expected
 * values can be worked out by hand. Successive Mix calls continue from where the last one stopped.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/window/AudioMixer.h"

namespace ragdash {
namespace {

using platform::AudioClip;
using platform::AudioMixer;

TEST(AudioMixerTest, ClipsAreResampledSpreadOverChannelsAndScaledByBothVolumes) {
  struct Case {
    const char* name;
    int clipRate, clipChannels;
    std::vector<float> samples;
    float volume, master;
    std::vector<float> expected;  // stereo output at 4 frames/s... of the first frames
  };
  // At 50 samples/s into a 100 frames/s mixer, the clip is read at positions 0, 0.5 and 1, so the
  // middle frame is the blend 0.5. In the volume case, 0.8 * 0.5 * 0.5 = 0.2.
  const Case cases[] = {
      {"mono to both channels", 100, 1, {0.5f, -0.5f}, 1, 1, {0.5f, 0.5f, -0.5f, -0.5f}},
      {"half the rate doubles each sample with a step between", 50, 1, {0.0f, 1.0f}, 1, 1,
       {0, 0, 0.5f, 0.5f, 1, 1}},
      {"stereo keeps its sides", 100, 2, {0.25f, -0.25f}, 1, 1, {0.25f, -0.25f}},
      {"voice and master volume multiply", 100, 1, {0.8f}, 0.5f, 0.5f, {0.2f, 0.2f}},
      {"loud sums are clipped", 100, 1, {1.0f}, 1, 1, {1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AudioMixer mixer(100, 2);
    mixer.Play(1, AudioClip::FromSamples("clip", c.clipRate, c.clipChannels, c.samples), c.volume);
    // Only this case gets a second voice, picked by its name, so the text must match the table.
    // The sum 1 + 1 is cut to 1.
    if (std::string(c.name) == "loud sums are clipped")
      mixer.Play(2, AudioClip::FromSamples("other", 100, 1, {1.0f}), 1);
    std::vector<float> out(c.expected.size());
    // The mixer counts frames, not samples: six stereo samples are three frames.
    mixer.Mix(out.data(), static_cast<int>(out.size() / 2), c.master);
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-5f) << i;
  }
}

TEST(AudioMixerTest, AVoicePlaysOneClipOnceAndAnotherPlayReplacesIt) {
  AudioMixer mixer(100, 1);
  AudioClip beep = AudioClip::FromSamples("beep", 100, 1, {0.1f, 0.1f, 0.1f});
  AudioClip click = AudioClip::FromSamples("click", 100, 1, {0.9f, 0.9f});
  std::vector<float> out(2);

  mixer.Play(1, beep, 1);
  mixer.Mix(out.data(), 2, 1);
  // Two of the beep's three samples are used up, so the voice is still active.
  EXPECT_TRUE(mixer.IsPlaying(1));
  mixer.Play(1, click, 1);  // from its start, in place of the beep
  mixer.Mix(out.data(), 2, 1);
  EXPECT_FLOAT_EQ(out[0], 0.9f);
  EXPECT_FLOAT_EQ(out[1], 0.9f);
  EXPECT_FALSE(mixer.IsPlaying(1));  // the click has ended
  // The buffer still holds the click's 0.9, so reading 0 proves that Mix overwrites its output
  // even when no voice plays.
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
