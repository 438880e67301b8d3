/*
 * Turns a set of playing voices into interleaved output frames, keyed by a voice id that the
 * caller picks. Start fills an entry and the setters adjust it. Mix adds the entries together,
 * moves their positions on and drops the ones that have run out, and Limit then bends the sum.
 * TopUp sits above Mix and decides how many frames to ask of it, so calling it also moves the
 * voices forward.
 */
#include "platform/window/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace ragdash::platform {

namespace {
// NaN and both infinities become 0, so a broken volume gives silence instead of spreading through
// the sum.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
int GroupIndex(AudioGroup group) { return group == AudioGroup::Music ? 1 : 0; }
}  // namespace

AudioMixer::AudioMixer(int sampleRate, int channels)
    : sampleRate_(std::max(sampleRate, 1)), channels_(std::clamp(channels, 1, 8)) {}

void AudioMixer::Start(std::uint64_t voice, const AudioClip& clip, const VoiceSettings& settings) {
  // The clip needs at least one whole frame: Mix divides by the channel count and takes positions
  // modulo the frame count. Starting a voice with an unusable clip also ends what that voice was
  // playing.
  if (clip.Empty() || clip.Samples().size() < static_cast<std::size_t>(std::max(clip.Channels(), 1)) ||
      clip.Channels() <= 0 || clip.SampleRate() <= 0) {
    voices_.erase(voice);
    return;
  }
  // Reusing a voice id replaces its clip and settings and begins again at position 0.
  voices_[voice] = Voice{clip,          Clamp01(settings.volume), AudioDevice::ClampPitch(settings.pitch),
                         settings.loop, AudioDevice::ClampPan(settings.pan), settings.group, 0};
}

void AudioMixer::SetVoicePitch(std::uint64_t voice, float pitch) {
  // An unknown id is ignored, since Mix may already have erased a voice that its owner still
  // holds.
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.pitch = AudioDevice::ClampPitch(pitch);
}

void AudioMixer::SetVoiceVolume(std::uint64_t voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = Clamp01(volume);
}

void AudioMixer::SetVoicePan(std::uint64_t voice, float pan) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.pan = AudioDevice::ClampPan(pan);
}

void AudioMixer::SetGroupVolume(AudioGroup group, float volume) { groupVolumes_[GroupIndex(group)] = Clamp01(volume); }

float AudioMixer::Limit(float sample) {
  const float level = std::fabs(sample);
  // The negated test also catches NaN, which becomes 0 here.
  if (!(level > kLimiterKnee)) return std::isfinite(sample) ? sample : 0.0f;
  // u / (1 + u) leaves the knee at the same slope and keeps rising, ever more slowly, towards the
  // ceiling: a louder sum stays louder, however loud.
  const float room = kLimiterCeiling - kLimiterKnee;
  // A level of 0.98 gives u = 1 and comes out as 0.75 + 0.23 / 2 = 0.865.
  const float u = (level - kLimiterKnee) / room;
  const float bent = kLimiterKnee + room * (u / (1 + u));
  return std::copysign(std::min(bent, kLimiterCeiling), sample);
}

void AudioMixer::Mix(float* out, int frames, float masterVolume) {
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * channels_, 0.0f);
  const float master = Clamp01(masterVolume);
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    const auto& samples = v.clip.Samples();
    const int clipChannels = v.clip.Channels();
    const auto clipFrames = static_cast<long long>(samples.size() / static_cast<std::size_t>(clipChannels));
    // Clip frames per output frame: a 44100 Hz clip on a 48000 Hz output at pitch 1 advances
    // 0.91875 each time.
    const double step = static_cast<double>(v.clip.SampleRate()) / sampleRate_ * v.pitch;
    const float gain = v.volume * groupVolumes_[GroupIndex(v.group)] * master;
    // A balance: the centre keeps both sides whole, a voice to one side fades the other out.
    float sideGain[8];
    for (int c = 0; c < channels_; ++c) sideGain[c] = gain;
    if (channels_ >= 2) {
      // With a pan of 0.5 the first channel gets half the gain and the second stays at the full
      // gain. Channels from the third on ignore the pan.
      sideGain[0] = gain * std::min(1.0f, 1.0f - v.pan);
      sideGain[1] = gain * std::min(1.0f, 1.0f + v.pan);
    }
    const auto end = static_cast<double>(clipFrames);
    for (int f = 0; f < frames; ++f, v.position += step) {
      if (v.position >= end) {
        if (!v.loop) break;
        // A remainder, not one subtraction, because a high pitch on a very short loop can step
        // past its end more than once.
        v.position = std::fmod(v.position, end);
      }
      auto i = static_cast<long long>(v.position);
      // A loop blends its last frame into its first, so the seam does not click.
      auto next = i + 1 < clipFrames ? i + 1 : (v.loop ? 0 : clipFrames - 1);
      auto t = static_cast<float>(v.position - static_cast<double>(i));
      for (int c = 0; c < channels_; ++c) {
        // Mono clips go to every channel; extra output channels repeat the clip's last one.
        int source = std::min(c, clipChannels - 1);
        float a = samples[static_cast<std::size_t>(i * clipChannels + source)];
        float b = samples[static_cast<std::size_t>(next * clipChannels + source)];
        out[static_cast<std::ptrdiff_t>(f) * channels_ + c] += (a + (b - a) * t) * sideGain[c];
      }
    }
    // Tested after the loop, so a voice that ends exactly with this block goes now and IsPlaying
    // turns false without another Mix.
    it = !v.loop && v.position >= end ? voices_.erase(it) : std::next(it);
  }
  for (int k = 0; k < frames * channels_; ++k) out[k] = Limit(out[k]);
}

int AudioMixer::TopUp(int queuedFrames, double sinceLastTopUp, float masterVolume, std::vector<float>& out,
                      double atLeastSeconds) {
  // The longest frame of late, forgotten over about a second at 60 frames a second.
  const double frame = std::isfinite(sinceLastTopUp) ? std::clamp(sinceLastTopUp, 0.0, kMaxAheadSeconds) : 0.0;
  // A longer frame counts at once, while a shorter one only lets the old value shrink by 5% a
  // call.
  longestFrame_ = std::max(frame, longestFrame_ * 0.95);
  const double floor = std::isfinite(atLeastSeconds) ? std::clamp(atLeastSeconds, 0.0, kLoadAheadSeconds) : 0.0;
  // Frames of 50 ms ask for 0.15 s, which is 7200 frames at 48000 Hz less those queued; frames of
  // 16 ms would give 0.048 s and are raised to 0.12 s.
  const double ahead = std::max(std::clamp(3 * longestFrame_, kMinAheadSeconds, kMaxAheadSeconds), floor);
  const int wanted = static_cast<int>(ahead * sampleRate_) - std::max(queuedFrames, 0);
  if (wanted <= 0) {
    out.clear();
    return 0;
  }
  out.resize(static_cast<std::size_t>(wanted) * static_cast<std::size_t>(channels_));
  Mix(out.data(), wanted, masterVolume);
  return wanted;
}

}  // namespace ragdash::platform
