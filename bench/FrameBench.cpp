/*
 * Times one engine step over a scene whose objects hang under one root, each turned by its own
 * frame hook, pulsed by a task and scaled by a looping tween, so the figure covers all three
 * together.
 */
#include <benchmark/benchmark.h>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/time/Engine.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/Task.h"
#include "platform/core/tween/Tweens.h"

namespace {

using namespace ragdash::platform;

class Busy : public Behaviour {
 public:
  float angle = 0;
  void OnFrame() override {
    angle += Time().DeltaTime() * 90.0f;
    GetTransform().SetLocalEulerAngles({0, angle, 0});
  }
  Task Pulse() {
    // Never returns, so the task still has work however long the timing runs; a round waits 0.1 s,
    // about six steps of 1/60 s, then one frame more.
    for (;;) {
      co_await WaitSeconds(0.1f);
      co_await NextFrame();
    }
  }
};

// One frame of a scene with `n` behaviours, each running a task and an endless tween.
void BM_FrameOfBusyScene(benchmark::State& state) {
  Engine engine;
  const int n = static_cast<int>(state.range(0));
  engine.LoadSceneNow("Bench", [n](Scene& scene) {
    SceneObject* root = scene.CreateObject("Root");
    for (int i = 0; i < n; ++i) scene.CreateObject("Item", root)->AddBehaviour<Busy>();
  });
  engine.Step(1.0 / 60);
  for (Busy* b : engine.FindBehaviours<Busy>()) {
    b->StartTask(b->Pulse());
    Tweens::Scale(b->Object(), 2.0f, 0.5f)->SetLoops(-1, LoopType::Yoyo);
  }
  for (auto _ : state) engine.Step(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameOfBusyScene)->Arg(100)->Arg(300)->Arg(1000);

}  // namespace
