#include <benchmark/benchmark.h>

#include "platform/core/time/Engine.h"
#include "race/CarSounds.h"
#include "support/GameWorld.h"

namespace {

using namespace ragdash;

// A frame of a real race, six cars on the Canyon, with every car's sounds on or off: the
// difference is what the sounds cost a frame (engines, squeal, rumble rays, hits).
void BM_RaceFrameSounds(benchmark::State& state) {
  test::GameWorld world;
  world.StartRace("Canyon", "Race_Canyon");
  world.harness.StepSeconds(3);
  for (CarSounds* sounds : world.Engine().FindBehaviours<CarSounds>()) sounds->SetEnabled(state.range(0) != 0);
  for (auto _ : state) world.harness.Step();
}
BENCHMARK(BM_RaceFrameSounds)->ArgName("sounds")->Arg(0)->Arg(1)->Iterations(900)->Unit(benchmark::kMicrosecond);

}  // namespace
