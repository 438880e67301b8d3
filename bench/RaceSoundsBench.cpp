#include <benchmark/benchmark.h>

#include "data/DataManager.h"
#include "data/RaceInfo.h"
#include "platform/core/time/Engine.h"
#include "race/CarSounds.h"
#include "support/GameWorld.h"

namespace {

using namespace ragdash;

// A frame of a real race, six cars on the Canyon, with every car's sounds on or off: the
// difference is what the sounds cost a frame (engines, squeal, rumble rays, hits).
void BM_RaceFrameSounds(benchmark::State& state) {
  test::GameWorld world;
  DataManager::Of(world.Engine()).SetGraphics(SelectedGraphics::Low);
  DataManager::Of(world.Engine()).SetInputTypeSelected(true);
  DataManager::Of(world.Engine()).SetSelectedInputType(InputType::Buttons);
  DataManager::Of(world.Engine()).SaveCurrentRaceInfo(
      RaceInfo("Canyon", 3, 5, "Race_Canyon", std::nullopt, RaceMode::Circuit, Reward(500, 0), false));
  world.Load("Race_Canyon");
  world.harness.StepSeconds(3);
  for (CarSounds* sounds : world.Engine().FindBehaviours<CarSounds>()) sounds->SetEnabled(state.range(0) != 0);
  for (auto _ : state) world.harness.Step();
}
BENCHMARK(BM_RaceFrameSounds)->ArgName("sounds")->Arg(0)->Arg(1)->Iterations(900)->Unit(benchmark::kMicrosecond);

}  // namespace
