#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "platform/core/time/Engine.h"
#include "platform/media/ClipFrame.h"
#include "platform/media/GifWriter.h"
#include "race/CrashReplay.h"
#include "support/GameWorld.h"

namespace {

using namespace ragdash;

// A real race scene, six cars racing, a few seconds in; the replay recording or switched off.
struct RacingCanyon {
  RacingCanyon() {
    world.StartRace("Canyon", "Race_Canyon");
    replay = world.Engine().FindBehaviours<CrashReplay>().front();
    world.harness.StepSeconds(9);  // the ring is full
  }
  test::GameWorld world;
  CrashReplay* replay = nullptr;
};

// What recording costs a frame: one sample of every car, driver part and wheel into the recent
// ring, and a compact one into the lap's ring every third frame.
void BM_ReplayRecordFrame(benchmark::State& state) {
  RacingCanyon race;
  for (auto _ : state) race.replay->RecordSample();
  state.counters["ring_KiB"] = static_cast<double>(race.replay->BufferBytes()) / 1024;
  state.counters["lap_ring_KiB"] = static_cast<double>(race.replay->LapBufferBytes()) / 1024;
  state.counters["lap_ring_seconds"] = race.replay->LapCapacitySeconds();
  state.counters["poses_per_sample"] = static_cast<double>(race.replay->Tracked().size());
  state.counters["samples"] = static_cast<double>(race.replay->SampleCount());
}
BENCHMARK(BM_ReplayRecordFrame)->Unit(benchmark::kMicrosecond);

// A whole frame of the race, replay recording, for scale.
void BM_RaceFrameWhileRecording(benchmark::State& state) {
  RacingCanyon race;
  for (auto _ : state) race.world.harness.Step();
}
BENCHMARK(BM_RaceFrameWhileRecording)->Unit(benchmark::kMicrosecond);

// And with the replay switched off: the difference is what recording costs a frame, the compact
// ring's samples (every third frame) and the wheels' turns included.
void BM_RaceFrameNotRecording(benchmark::State& state) {
  RacingCanyon race;
  race.replay->SetEnabled(false);
  for (auto _ : state) race.world.harness.Step();
}
BENCHMARK(BM_RaceFrameNotRecording)->Unit(benchmark::kMicrosecond);

// One frame of a playback: every tracked pose blended and placed, the bodies brought along.
void BM_ReplayPlaybackFrame(benchmark::State& state) {
  RacingCanyon race;
  float at = 0;
  for (auto _ : state) {
    race.replay->Hold(at);
    at = at > 7.9f ? 0 : at + 1.0f / 120;
  }
  race.replay->StopPlayback();
}
BENCHMARK(BM_ReplayPlaybackFrame)->Unit(benchmark::kMicrosecond);

// The same from the compact ring: forty seconds of the first lap, held in its first thirty (older
// than the recent ring), every pose unpacked and blended.
void BM_ReplayLapPlaybackFrame(benchmark::State& state) {
  RacingCanyon race;
  race.world.harness.StepSeconds(31);
  float at = 0;
  for (auto _ : state) {
    race.replay->Hold(at);
    at = at > 29.9f ? 0 : at + 1.0f / 120;
  }
  state.counters["replay_seconds"] = race.replay->Duration();
  race.replay->StopPlayback();
}
BENCHMARK(BM_ReplayLapPlaybackFrame)->Unit(benchmark::kMicrosecond);

// "Save clip"'s own work per frame: a 1280x720 frame scaled to 480 wide, and the whole GIF of
// seventy such frames (colours reduced, compressed, written).
void BM_ClipFrameScale(benchmark::State& state) {
  std::vector<std::uint8_t> rgba(1280 * 720 * 4);
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 7 % 251);
  for (auto _ : state) benchmark::DoNotOptimize(platform::ClipFrame::Scaled(1280, 720, rgba.data(), 480));
}
BENCHMARK(BM_ClipFrameScale)->Unit(benchmark::kMillisecond);

void BM_ClipGifOfSeventyFrames(benchmark::State& state) {
  std::vector<platform::ClipFrame> frames;
  for (int f = 0; f < 70; ++f) {
    platform::ClipFrame frame{480, 270, std::vector<std::uint8_t>(480 * 270 * 4)};
    for (int y = 0; y < 270; ++y)
      for (int x = 0; x < 480; ++x) {
        std::uint8_t* p = &frame.rgba[(y * 480 + x) * 4];
        p[0] = static_cast<std::uint8_t>(x / 2 + f);
        p[1] = static_cast<std::uint8_t>(y);
        p[2] = static_cast<std::uint8_t>((x + y) % 97 + 100);
        p[3] = 255;
      }
    frames.push_back(std::move(frame));
  }
  const auto path = std::filesystem::temp_directory_path() / "ragdash-bench-clip.gif";
  for (auto _ : state) platform::GifWriter::Write(path, frames, 10);
  state.counters["file_KiB"] = static_cast<double>(std::filesystem::file_size(path)) / 1024;
  std::filesystem::remove(path);
}
BENCHMARK(BM_ClipGifOfSeventyFrames)->Unit(benchmark::kMillisecond);

}  // namespace
