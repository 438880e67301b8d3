/*
 * Turns WAV and Ogg Vorbis bytes into interleaved float samples held by a shared, immutable clip.
 * Load reads the whole file, FromBytes picks a decoder by the leading magic, and both decoders
 * validate the stream before handing their samples to FromSamples. Decoding problems are thrown as
 * runtime errors that begin with the path; FromAsset is the one entry that catches them, logs, and
 * returns an empty clip. It also keeps a per-engine cache, so repeated requests for an asset share
 * one set of samples.
 */
#include "platform/audio/AudioClip.h"
#include "platform/audio/OggPages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <stdexcept>

#include "platform/core/log/Log.h"
#include "platform/core/time/Engine.h"
#include "platform/core/log/TextFormat.h"
#include "platform/system/AssetDirectory.h"

// The implementation is compiled once elsewhere (Debian's libstb, or the browser's and the
// fuzzer's own build of the same header).
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace ragdash::platform {

namespace {

// The clips an engine has decoded, by file.
struct ClipCache {
  std::map<std::string, std::shared_ptr<const AudioClipData>> clips;

  // The cache is created on first use and owned by the engine as a service, so the returned
  // reference relies on the engine keeping it registered.
  static ClipCache& Of(Engine& engine) {
    if (auto* cache = engine.Service<ClipCache>()) return *cache;
    auto cache = std::make_shared<ClipCache>();
    engine.SetService<ClipCache>(cache);
    return *cache;
  }
};

// Assembled byte by byte, so neither the host's byte order nor the pointer's alignment matters: 44
// AC 00 00 (hex) gives 44100.
std::uint32_t ReadU32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t ReadU16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
  throw std::runtime_error(Format("{0}: {1}", path, what));
}

float DecodeSample(const unsigned char* p, int bits, bool isFloat) {
  if (isFloat) {
    float v;
    std::uint32_t raw = ReadU32(p);
    std::memcpy(&v, &raw, sizeof v);
    return std::isfinite(v) ? v : 0.0f;
  }
  switch (bits) {
    // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -1, 128 becomes 0 and 255
    // becomes 127/128.
    case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16: return static_cast<std::int16_t>(ReadU16(p)) / 32768.0f;
    case 24: {
      // The three bytes go into the top of the word so that their sign bit lands in bit 31;
      // shifting back by 8 then extends the sign. FF FF FF becomes -256, then -1, which scales to
      // -1/8388608.
      std::int32_t v = static_cast<std::int32_t>((p[0] << 8) | (p[1] << 16) | (static_cast<std::uint32_t>(p[2]) << 24));
      return static_cast<float>(v >> 8) / 8388608.0f;
    }
    default: return static_cast<float>(static_cast<std::int32_t>(ReadU32(p)) / 2147483648.0);
  }
}

std::vector<unsigned char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path, "cannot open the file");
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

constexpr int kMaxOggArenaBytes = 16 << 20;

std::string VorbisProblem(int error) {
  switch (error) {
    case VORBIS_feature_not_supported: return "an Ogg Vorbis stream of an old kind (floor 0), which is not supported";
    case VORBIS_too_many_channels: return "an Ogg Vorbis stream with too many channels";
    case VORBIS_unexpected_eof: return "the Ogg Vorbis stream is cut short";
    case VORBIS_invalid_setup: return "the Ogg Vorbis stream's setup header is damaged or cut short";
    case VORBIS_missing_capture_pattern:
    case VORBIS_invalid_first_page:
    case VORBIS_bad_packet_type: return "not an Ogg Vorbis stream";
    default: return Format("damaged Ogg Vorbis data (decoder error {0})", error);
  }
}

}  // namespace

AudioClip AudioClip::FromSamples(std::string name, int sampleRate, int channels, std::vector<float> samples) {
  auto data = std::make_shared<AudioClipData>();
  data->name = std::move(name);
  data->sampleRate = sampleRate > 0 ? sampleRate : 44100;
  data->channels = channels > 0 ? channels : 1;
  data->samples = std::move(samples);
  return AudioClip(std::move(data));
}

AudioClip AudioClip::LoadWav(const std::string& path) { return FromWav(ReadFile(path), path); }

AudioClip AudioClip::Load(const std::string& path) { return FromBytes(ReadFile(path), path); }

AudioClip AudioClip::FromBytes(std::span<const unsigned char> bytes, const std::string& path) {
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return FromOgg(bytes, path);
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return FromWav(bytes, path);
  Fail(path, "neither a RIFF WAVE nor an Ogg Vorbis file");
}

AudioClip AudioClip::FromOgg(std::span<const unsigned char> bytes, const std::string& path) {
  if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0) Fail(path, "not an Ogg file");
  // The decoder takes its length as an int, so this check has to precede the cast below.
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) Fail(path, "the file is too large");
  const OggPages::Result framing = OggPages::Check(bytes);
  if (!framing.problem.empty()) Fail(path, framing.problem);
  if (framing.usable == 0) Fail(path, "the Ogg stream is cut short in its first page");
  bytes = bytes.first(framing.usable);
  // The decoder works inside an arena of ours: nothing it allocates outlives the decode (its
  // error paths leak otherwise), and a stream's setup cannot ask for more than the arena.
  // The game's streams need about 170 KB; a larger arena is tried once.
  int error = 0;
  // Declared before the decoder so that it is destroyed after it: the decoder's state lives inside
  // this memory. In the loop the arena is replaced only while no decoder is open.
  std::unique_ptr<char[]> arena;
  std::unique_ptr<stb_vorbis, void (*)(stb_vorbis*)> vorbis(nullptr, stb_vorbis_close);
  for (int arenaBytes : {1 << 20, kMaxOggArenaBytes}) {
    arena.reset(new char[static_cast<std::size_t>(arenaBytes)]);
    const stb_vorbis_alloc alloc{arena.get(), arenaBytes};
    vorbis.reset(stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, &alloc));
    // Only running out of arena memory earns the second, larger try; any other error would simply
    // repeat.
    if (vorbis || error != VORBIS_outofmem) break;
  }
  if (!vorbis && error == VORBIS_outofmem)
    Fail(path, Format("the Ogg Vorbis stream needs more than {0} MB to decode", kMaxOggArenaBytes >> 20));
  // A known cut is reported ahead of the decoder's own error, which would describe only a
  // consequence of it.
  if (!vorbis && framing.cut) Fail(path, Format("the Ogg stream is cut short (at byte {0})", framing.usable));
  if (!vorbis) Fail(path, VorbisProblem(error));
  const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
  if (info.channels < 1 || info.channels > 8) Fail(path, Format("unsupported channel count {0}", info.channels));
  if (info.sample_rate < 1 || info.sample_rate > 384000) Fail(path, Format("unsupported sample rate {0}", info.sample_rate));

  const std::size_t channels = static_cast<std::size_t>(info.channels);
  const std::size_t maxFrames = static_cast<std::size_t>(info.sample_rate) * kMaxOggSeconds;
  constexpr std::size_t kChunkFrames = 4096;
  std::vector<float> samples;
  for (;;) {
    const std::size_t have = samples.size();
    // Grow by a full chunk, decode into the new tail, then trim to what arrived. The decoder is
    // given a count of floats (8192 for stereo) but returns frames per channel, hence the
    // multiplication by channels when trimming.
    samples.resize(have + kChunkFrames * channels);
    const int got = stb_vorbis_get_samples_float_interleaved(vorbis.get(), info.channels, samples.data() + have,
                                                             static_cast<int>(kChunkFrames * channels));
    samples.resize(have + static_cast<std::size_t>(std::max(got, 0)) * channels);
    if (got <= 0) break;
    // Checked after each chunk, so a stream that runs on is stopped at most one chunk past the
    // limit; at 44100 Hz that limit is 26460000 frames.
    if (samples.size() / channels > maxFrames) Fail(path, Format("longer than {0} s", kMaxOggSeconds));
  }
  if (samples.empty()) {
    // Opening succeeded but nothing was decoded, so a late decoder error is preferred as the
    // explanation over a merely silent stream.
    const int late = stb_vorbis_get_error(vorbis.get());
    Fail(path, late > VORBIS_need_more_data ? VorbisProblem(late) : std::string("the Ogg Vorbis stream holds no sound"));
  }
  // Lossy decoding can overshoot full scale, and clips promise samples in [-1, 1]. Non-finite
  // values become silence, since clamp would let NaN through.
  for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
  samples.shrink_to_fit();
  return FromSamples(std::filesystem::path(path).stem().string(), static_cast<int>(info.sample_rate), info.channels,
                     std::move(samples));
}

AudioClip AudioClip::FromWav(std::span<const unsigned char> bytes, const std::string& path) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    Fail(path, "not a RIFF WAVE file");

  int format = 0, channels = 0, bits = 0;
  std::uint32_t rate = 0;
  const unsigned char* pcm = nullptr;
  std::size_t pcmSize = 0;
  std::size_t at = 12;
  // Walks the chunks from just after the 12-byte RIFF header. Each has a 4-byte tag and a 4-byte
  // size; unknown tags are skipped, and the format and data chunks may come in either order
  // because decoding waits until the walk ends.
  while (at + 8 <= bytes.size()) {
    const unsigned char* chunk = bytes.data() + at;
    std::size_t size = ReadU32(chunk + 4);
    std::size_t body = at + 8;
    std::size_t available = bytes.size() - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || available < 16) Fail(path, "the format chunk is too short");
      format = ReadU16(chunk + 8);
      channels = ReadU16(chunk + 10);
      rate = ReadU32(chunk + 12);
      bits = ReadU16(chunk + 22);
      // The extensible format stores the real format code in the first two bytes of its sub-format
      // field, 24 bytes into the chunk body. Both sizes are checked so that the read stays inside
      // the chunk and the file.
      if (format == 0xFFFE && size >= 40 && available >= 40) format = ReadU16(chunk + 32);  // extensible
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      pcm = chunk + 8;
      pcmSize = std::min(size, available);  // a truncated file keeps what it has
    }
    // A chunk claiming more than remains must be the last one; stopping here also keeps the next
    // offset within reach of the file's end.
    if (size > available) break;
    // RIFF pads odd-sized chunks to an even length: a 5-byte body at offset 20 puts the next chunk
    // at 26.
    at = body + size + (size & 1);
  }
  if (format == 0) Fail(path, "no format chunk");
  if (!pcm) Fail(path, "no data chunk");
  bool isFloat = format == 3;
  if (format != 1 && !isFloat) Fail(path, Format("unsupported sample format {0}", format));
  if (isFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
    Fail(path, Format("unsupported {0}-bit samples", bits));
  if (channels < 1 || channels > 8) Fail(path, Format("unsupported channel count {0}", channels));
  if (rate < 1 || rate > 384000) Fail(path, Format("unsupported sample rate {0}", rate));

  std::size_t width = static_cast<std::size_t>(bits / 8);
  // Integer division drops an incomplete last frame: 10 bytes of 16-bit stereo make 2 frames, so 4
  // samples are read and 2 bytes ignored.
  std::size_t frames = pcmSize / (width * static_cast<std::size_t>(channels));
  std::vector<float> samples(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = DecodeSample(pcm + i * width, bits, isFloat);
  return FromSamples(std::filesystem::path(path).stem().string(), static_cast<int>(rate), channels, std::move(samples));
}

AudioClip AudioClip::FromAsset(Engine& engine, const std::string& relativePath) {
  auto& cache = ClipCache::Of(engine).clips;
  const std::string file = AssetDirectory::Of(engine).File(relativePath);
  if (auto it = cache.find(file); it != cache.end()) return AudioClip(it->second);
  try {
    AudioClip clip = Load(file);
    // Stored only after a successful load, so a file that failed is tried, and logged, again on
    // the next request.
    cache[file] = clip.Data();
    return clip;
  } catch (const std::exception& error) {
    Log::ErrorFormat("Cannot load the sound clip: {0}", error.what());
    return {};
  }
}

const std::string& AudioClip::Name() const {
  static const std::string none;
  return data_ ? data_->name : none;
}

const std::vector<float>& AudioClip::Samples() const {
  static const std::vector<float> none;
  return data_ ? data_->samples : none;
}

float AudioClip::Length() const {
  if (!data_ || data_->sampleRate <= 0 || data_->channels <= 0) return 0;
  // Samples are divided by channels first to count frames: 88200 stereo samples at 44100 Hz last 1
  // second.
  return static_cast<float>(data_->samples.size() / static_cast<std::size_t>(data_->channels)) /
         static_cast<float>(data_->sampleRate);
}

}  // namespace ragdash::platform
