#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/reflect/FieldReader.h"
#include "platform/core/reflect/FieldTraits.h"

namespace ragdash::platform {

class Engine;

// Decoded sound: interleaved samples in [-1, 1].
struct AudioClipData {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<float> samples;
};

// A sound clip: a shared handle to decoded samples. A default-constructed clip is empty ("no
// clip"); copying shares the samples.
class AudioClip {
 public:
  AudioClip() = default;
  explicit AudioClip(std::shared_ptr<const AudioClipData> data) : data_(std::move(data)) {}

  // A clip made in memory (tests, generated tones).
  static AudioClip FromSamples(std::string name, int sampleRate, int channels, std::vector<float> samples);
  // Decodes a RIFF WAVE file (PCM 8/16/24/32-bit or 32-bit float). Throws std::runtime_error
  // naming the file and what is wrong.
  static AudioClip LoadWav(const std::string& path);
  // The same from the file's bytes; `path` names it in the messages and gives the clip's name.
  static AudioClip FromWav(std::span<const unsigned char> bytes, const std::string& path);
  // Decodes an Ogg Vorbis stream whole (stb_vorbis), up to kMaxOggSeconds. Throws
  // std::runtime_error naming the file and what is wrong.
  static AudioClip FromOgg(std::span<const unsigned char> bytes, const std::string& path);
  // A WAV or Ogg Vorbis file, told apart by its first bytes, not its name.
  static AudioClip Load(const std::string& path);
  static AudioClip FromBytes(std::span<const unsigned char> bytes, const std::string& path);
  // A clip (WAV or Ogg Vorbis) from the engine's asset directory by relative path, decoded once per engine and
  // shared. A file that cannot be read logs an error and gives an empty clip.
  static AudioClip FromAsset(Engine& engine, const std::string& relativePath);

  // Longer streams are refused: a few bytes of Vorbis can claim hours of sound.
  static constexpr int kMaxOggSeconds = 600;

  bool Empty() const { return data_ == nullptr; }
  explicit operator bool() const { return !Empty(); }
  const std::string& Name() const;
  int SampleRate() const { return data_ ? data_->sampleRate : 0; }
  int Channels() const { return data_ ? data_->channels : 0; }
  const std::vector<float>& Samples() const;
  // Length in seconds.
  float Length() const;
  const std::shared_ptr<const AudioClipData>& Data() const { return data_; }

  friend bool operator==(const AudioClip& a, const AudioClip& b) { return a.data_ == b.data_; }

 private:
  std::shared_ptr<const AudioClipData> data_;
};

// Scene files give a sound clip as an asset path; an empty path leaves the clip empty.
template <>
struct FieldTraits<AudioClip> {
  static void Read(FieldReader& reader, AudioClip& value) {
    std::string path;
    reader.ReadAssetPath(path);
    value = path.empty() ? AudioClip() : AudioClip::FromAsset(reader.GetEngine(), path);
  }
};

}  // namespace ragdash::platform
