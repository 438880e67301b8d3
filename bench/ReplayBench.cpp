#include <benchmark/benchmark.h>

#include "platform/core/time/Engine.h"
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

// What recording costs a frame: one sample of every car, driver part and wheel into the ring.
void BM_ReplayRecordFrame(benchmark::State& state) {
  RacingCanyon race;
  for (auto _ : state) race.replay->RecordSample();
  state.counters["ring_KiB"] = static_cast<double>(race.replay->BufferBytes()) / 1024;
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

}  // namespace
