// What decoding the game's sounds costs a scene load: every Ogg Vorbis file of assets/sounds
// decoded whole, as AudioClip does the first time a scene names it (a race names about half).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace {

using ragdash::platform::AudioClip;

struct SoundFile {
  std::string path;
  std::vector<unsigned char> bytes;
};

const std::vector<SoundFile>& GameSounds() {
  static const std::vector<SoundFile> files = [] {
    std::vector<SoundFile> out;
    for (const auto& entry : std::filesystem::directory_iterator(RAGDASH_SOURCE_DIR "/assets/sounds")) {
      if (entry.path().extension() != ".ogg") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      out.push_back({entry.path().string(),
                     std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())});
    }
    std::sort(out.begin(), out.end(), [](const SoundFile& a, const SoundFile& b) { return a.path < b.path; });
    return out;
  }();
  return files;
}

void BM_GameSoundsDecoded(benchmark::State& state) {
  double seconds = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    seconds = 0;
    bytes = 0;
    for (const SoundFile& file : GameSounds()) {
      const AudioClip clip = AudioClip::FromOgg(file.bytes, file.path);
      seconds += clip.Length();
      bytes += file.bytes.size();
    }
  }
  state.SetLabel(std::to_string(GameSounds().size()) + " files, " + std::to_string(bytes / 1024) + " KiB, " +
                 std::to_string(static_cast<int>(seconds)) + " s of sound");
}
BENCHMARK(BM_GameSoundsDecoded)->Unit(benchmark::kMillisecond);

}  // namespace
