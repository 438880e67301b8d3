// Wall time per second of game clock of real races, headless, as the executable plays them: the
// three race scenes as the game loads them (Bullet, visibility, the AI and the autopilot driving
// the player's car), 1 to 50 cars, every driver a ragdoll. Cars beyond the scene's own opponents
// are copies of its first opponent on the scene's grid, extended backwards along the road; each
// row says whether the player's driver was thrown out and where the player finished. Also the start of the game to the
// first menu frame and a race scene's load.
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "app/AppOptions.h"
#include "app/Autopilot.h"
#include "app/GameSetup.h"
#include "data/DataManager.h"
#include "data/RaceInfo.h"
#include "race/CircuitRace.h"
#include "race/GroundCollision.h"
#include "race/RaceManager.h"
#include "platform/core/time/Engine.h"
#include "platform/core/time/FrameProfile.h"
#include "support/TempDirectory.h"
#include "AllocationCount.h"
#include "RaceScenes.h"

namespace {

using namespace ragdash;

struct Run {
  double wallSeconds = 0;
  double gameSeconds = 0;
  double frames = 0;
  double allocations = 0;  // operator new calls while the race ran
  // The same over the race's settled frames: its clock past the first seconds (the ragdolls seated)
  // and the race not over yet, so no scene building nor result screen.
  double raceFrames = 0;
  double raceAllocations = 0;
  // Whether the figures are of a race the player drove to the end: a driver thrown out and on the
  // ground means part of the run measured a crashed player.
  bool playerThrownOut = false;
  int playerPosition = 0;
  // Where the frames' time went, and Bullet's own step (the floor under a frame) within it.
  platform::FrameProfile profile;
};

// Frames of the race proper: what a player drives through, after the start and before the finish.
bool InTheRace() {
  if (!RaceManager::instance || RaceManager::instance->RaceTime() < 2) return false;
  const CircuitRace* race = RaceManager::instance->Object().GetBehaviour<CircuitRace>();
  return race && !race->state.raceComplete;
}

// With `profiled`, the frames are timed by part (which costs a little wall time of its own).
Run PlayRace(const std::string& scene, int cars, int laps, bool profiled) {
  platform::Engine engine;
  bench::RaceGame game(engine, scene, cars, laps);
  // As a headless run of the executable: nothing is drawn.
  engine.SetDrawn(false);
  app::Autopilot pilot(engine, 60 * 60 * 10);
  const std::uint64_t allocationsBefore = bench::AllocationCount();
  Run run;
  if (profiled) engine.SetProfile(&run.profile);
  std::uint64_t lastCount = allocationsBefore;
  bool inRace = false;
  pilot.SetFrameObserver([&] {
    const std::uint64_t count = bench::AllocationCount();
    if (inRace) {
      ++run.raceFrames;
      run.raceAllocations += static_cast<double>(count - lastCount);
    }
    inRace = InTheRace();
    bench::RecordAllocationSites(inRace);
    lastCount = bench::AllocationCount();
  });
  const auto start = std::chrono::steady_clock::now();
  const bool done = pilot.PlayLoadedRace();
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  engine.SetProfile(nullptr);
  run.allocations = static_cast<double>(bench::AllocationCount() - allocationsBefore);
  run.frames = pilot.FramesRun();
  bench::RecordAllocationSites(false);
  bench::ReportAllocationSites((scene + " with " + std::to_string(cars) + " cars, race frames").c_str(), run.raceFrames);
  run.gameSeconds = pilot.FramesRun() * pilot.FrameDelta();
  for (const GroundCollision* ground : engine.FindBehaviours<GroundCollision>(true)) run.playerThrownOut |= ground->gameOver;
  run.playerPosition = pilot.Report().position;
  if (!done) throw std::runtime_error("the race did not finish: " + pilot.Error());
  return run;
}

void BM_Race(benchmark::State& state, const char* scene) {
  const int cars = static_cast<int>(state.range(0));
  double wall = 0, game = 0, frames = 0, allocations = 0, raceFrames = 0, raceAllocations = 0;
  double thrownOut = 0, position = 0;
  using Phase = platform::FrameProfile::Phase;
  using Ms = std::chrono::duration<double, std::milli>;
  double bullet = 0, physicsHooks = 0, simulation = 0, frameHooks = 0, lateHooks = 0, visibility = 0;
  for (auto _ : state) {
    Run run, parts;
    try {
      run = PlayRace(scene, cars, 1, false);
      // The same race again with its frames timed by part: where the time goes, and the floor.
      parts = PlayRace(scene, cars, 1, true);
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
    state.SetIterationTime(run.wallSeconds);
    wall += run.wallSeconds;
    game += run.gameSeconds;
    frames += run.frames;
    allocations += run.allocations;
    raceFrames += run.raceFrames;
    raceAllocations += run.raceAllocations;
    thrownOut += run.playerThrownOut;
    position = run.playerPosition;
    bullet += Ms(parts.profile.BackendStep()).count();
    physicsHooks += Ms(parts.profile.Spent(Phase::PhysicsHooks)).count();
    simulation += Ms(parts.profile.Spent(Phase::PhysicsSimulation) - parts.profile.BackendStep()).count();
    frameHooks += Ms(parts.profile.Spent(Phase::FrameHooks)).count();
    lateHooks += Ms(parts.profile.Spent(Phase::LateHooks)).count();
    visibility += Ms(parts.profile.Spent(Phase::Visibility)).count();
  }
  state.counters["ms_per_game_s"] = wall * 1000 / game;
  state.counters["x_real_time"] = game / wall;
  state.counters["cars"] = cars;
  // The engine's and the game's; Bullet's own allocator is not counted.
  state.counters["allocs_per_frame"] = frames > 0 ? allocations / frames : 0;
  state.counters["race_allocs_per_frame"] = raceFrames > 0 ? raceAllocations / raceFrames : 0;
  state.counters["player_thrown_out"] = thrownOut;
  state.counters["player_position"] = position;
  // The floor: Bullet's own step, and the whole race's wall time against it.
  state.counters["bullet_ms_per_game_s"] = bullet / game;
  state.counters["floor_ratio"] = bullet > 0 ? wall * 1000 / bullet : 0;
  // The rest of the frame by part, in ms per game second.
  state.counters["physics_hooks_ms"] = physicsHooks / game;
  state.counters["physics_glue_ms"] = simulation / game;
  state.counters["frame_hooks_ms"] = frameHooks / game;
  state.counters["late_hooks_ms"] = lateHooks / game;
  state.counters["visibility_ms"] = visibility / game;
}
BENCHMARK_CAPTURE(BM_Race, Harbour, "Race_Harbour")->Arg(8)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Race, Canyon, "Race_Canyon")->Arg(8)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Race, Forest, "Race_Forest")->Arg(1)->Arg(8)->Arg(20)->Arg(50)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The game set up as a headless run of the executable sets it up, over a data directory of its own.
bool PrepareHeadlessGame(platform::Engine& engine, app::GameSetup& setup, const test::TempDirectory& data) {
  app::AppOptions options;
  options.assetsDir = RAGDASH_SOURCE_DIR "/assets";
  options.dataDir = data.Path().string();
  options.headless = true;
  return setup.Prepare(engine, app::GameOptionsFor(options));
}

// The executable's start up to its first menu frame: the saved game, the content, the menu scene.
void BM_StartToFirstMenuFrame(benchmark::State& state) {
  for (auto _ : state) {
    test::TempDirectory data;
    const auto start = std::chrono::steady_clock::now();
    {
      platform::Engine engine;
      app::GameSetup setup;
      if (!PrepareHeadlessGame(engine, setup, data) || !engine.LoadSceneNow("Menu")) {
        state.SkipWithError("the menu did not load");
        return;
      }
      engine.Step(1.0 / 60);
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
  }
}
BENCHMARK(BM_StartToFirstMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A race scene's load (its file read and built, every object created) as the race starts it.
void BM_RaceSceneLoad(benchmark::State& state, const char* scene) {
  test::TempDirectory data;
  platform::Engine engine;
  app::GameSetup setup;
  if (!PrepareHeadlessGame(engine, setup, data)) {
    state.SkipWithError("the game did not set up");
    return;
  }
  DataManager::Of(engine).SaveCurrentRaceInfo(
      RaceInfo("Bench", 2, 5, scene, std::nullopt, RaceMode::Circuit, Reward(0, 0), false));
  for (auto _ : state) {
    if (!engine.LoadSceneNow(scene)) {
      state.SkipWithError("the race scene did not load");
      return;
    }
    state.PauseTiming();
    engine.LoadSceneNow("Menu");
    state.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(BM_RaceSceneLoad, Forest, "Race_Forest")->Unit(benchmark::kMillisecond)->Iterations(10);
// The largest scenes: the longest circuit over its hills, and the point-to-point road.
BENCHMARK_CAPTURE(BM_RaceSceneLoad, Dunes, "Race_Dunes")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_RaceSceneLoad, Gorge, "Race_Gorge")->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
