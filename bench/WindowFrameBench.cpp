// Frames per second of the window backend at 1280x720 for three render quality profiles, under
// whatever display there is (Xvfb with Mesa's software renderer in CI). Skipped without one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "RaceScenes.h"
#include "app/Autopilot.h"
#include "data/DataManager.h"
#include "data/SelectedGraphics.h"
#include "platform/core/time/Engine.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Particles.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/SkidMarks.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/window/GlRenderer.h"
#include "platform/window/MeshRenderer.h"
#include "platform/window/SdlWindow.h"
#include "race/Globals.h"
#include "AllocationCount.h"

namespace {

using namespace ragdash::platform;

// A track-like scene: a row of cars (boxes, wheels, a driver) along a road, and a race interface.
void BuildScene(Scene& scene) {
  SceneObject* camera = scene.CreateObject("Main Camera");
  camera->SetTag(Camera::kMainCameraTag);
  camera->GetTransform().SetPosition({0, 4, -12});
  camera->GetTransform().SetEulerAngles({12, 0, 0});
  camera->AddBehaviour<Camera>()->SetBackgroundColor({0.5f, 0.7f, 0.9f, 1});
  SceneObject* road = scene.CreateObject("Road");
  auto* roadMesh = road->AddBehaviour<MeshRenderer>();
  roadMesh->SetMesh(MeshKind::Plane);
  roadMesh->SetColor({0.3f, 0.3f, 0.32f, 1});
  roadMesh->SetSize({12, 1, 800});
  road->GetTransform().SetPosition({0, 0.01f, 390});
  for (int i = 0; i < 40; ++i) {
    SceneObject* car = scene.CreateObject("Car");
    car->GetTransform().SetPosition({(i % 2 ? 3.0f : -3.0f), 0.6f, 10.0f * static_cast<float>(i)});
    auto* body = car->AddBehaviour<MeshRenderer>();
    body->SetSize({1.8f, 0.8f, 4});
    body->SetColor({0.8f, 0.2f + 0.015f * static_cast<float>(i), 0.1f, 1});
    for (int w = 0; w < 4; ++w) {
      SceneObject* wheel = scene.CreateObject("Wheel", car);
      wheel->GetTransform().SetLocalPosition({w % 2 ? 0.9f : -0.9f, -0.3f, w < 2 ? 1.3f : -1.3f});
      wheel->GetTransform().SetLocalEulerAngles({0, 0, 90});
      auto* mesh = wheel->AddBehaviour<MeshRenderer>();
      mesh->SetMesh(MeshKind::Cylinder);
      mesh->SetSize({0.7f, 0.3f, 0.7f});
      mesh->SetColor({0.1f, 0.1f, 0.1f, 1});
    }
    SceneObject* driver = scene.CreateObject("Driver", car);
    driver->GetTransform().SetLocalPosition({0, 0.8f, 0});
    auto* mesh = driver->AddBehaviour<MeshRenderer>();
    mesh->SetMesh(MeshKind::Capsule);
    mesh->SetSize({0.5f, 1.2f, 0.5f});
  }
  for (int i = 0; i < 6; ++i) {
    SceneObject* label = scene.CreateObject("Label");
    RectTransform& rect = label->AddRectTransform();
    rect.SetAnchorMin({0, 1});
    rect.SetAnchorMax({0, 1});
    rect.SetPivot({0, 1});
    rect.SetAnchoredPosition({20, -20.0f - 50.0f * static_cast<float>(i)});
    rect.SetSizeDelta({300, 44});
    label->AddBehaviour<Image>()->SetColor({0, 0, 0, 0.4f});
    label->AddBehaviour<TextLabel>()->SetText("Lap 1/3  Pos 2/6");
  }
}

// The 1280x720 window a window benchmark draws in; null, with the benchmark skipped, without one.
std::unique_ptr<SdlWindow> OpenBenchWindow(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no DISPLAY");
    return nullptr;
  }
  WindowOptions options;
  options.width = 1280;
  options.height = 720;
  std::string error;
  auto window = SdlWindow::Open(options, &error);
  if (!window) state.SkipWithError(error.c_str());
  return window;
}

// The renderer drawing the engine's frames into the window; null, with the benchmark skipped, without one.
std::shared_ptr<GlRenderer> AddBenchRenderer(benchmark::State& state, Engine& engine, SdlWindow& window) {
  engine.SetScreenSize(window.DrawableWidth(), window.DrawableHeight());
  std::string error;
  auto renderer = GlRenderer::Create(RAGDASH_SOURCE_DIR "/assets", &error);
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return nullptr;
  }
  engine.AddSystem(renderer);
  return renderer;
}

void BM_WindowFrame(benchmark::State& state, float renderScale, int antiAliasing, float drawDistance,
                    float shadowDistance) {
  auto window = OpenBenchWindow(state);
  if (!window) return;
  {  // the engine and its renderer go before the window and its context
    Engine engine;
    auto renderer = AddBenchRenderer(state, engine, *window);
    if (!renderer) return;
    engine.LoadSceneNow("Bench", BuildScene);
    RenderQualityProfile profile{"Bench"};
    profile.renderScale = renderScale;
    profile.antiAliasing = antiAliasing;
    profile.drawDistance = drawDistance;
    profile.shadows = shadowDistance > 0;
    profile.shadowDistance = shadowDistance;
    RenderQuality::Of(engine).SetActive(profile);
    for (int i = 0; i < 3; ++i) {  // warm-up: meshes, textures and targets are made
      engine.Step(1.0 / 60);
      window->Present();
    }
    for (auto _ : state) {
      engine.Step(1.0 / 60);
      window->Present();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  }
}

// The menu's presets (as assets/templates/GraphicsSettings.json authors them).
BENCHMARK_CAPTURE(BM_WindowFrame, Low, 0.6f, 0, 150.0f, 0.0f)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WindowFrame, Medium, 0.75f, 0, 300.0f, 30.0f)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WindowFrame, High, 0.9f, 0, 600.0f, 60.0f)->Unit(benchmark::kMillisecond)->UseRealTime();

// The real race in the window: the Forest scene with 8 cars at the menu's preset, the autopilot
// driving the player's car so that the camera follows it round the track. Frames after the start
// are counted.
// Tyre marks, dust and sparks: as the race makes them, left out (to see what they cost), or at
// their worst: every mark the ring holds laid along the road ahead and the particles kept full
// round the player's car.
enum class Effects { AsRaced, None, Full };

// Fills the scene's rings: marks along the road from the player's car, particles round it.
void FillEffects(Engine& engine, bool marksToo) {
  auto* globals = ragdash::Globals::instance.Get();
  SceneObject* car = globals ? globals->playerTransform.Get() : nullptr;
  if (!car) return;
  const Vector3 at = car->GetTransform().Position(), forward = car->GetTransform().Forward(),
                right = car->GetTransform().Right();
  if (SkidMarks* marks = SkidMarks::Find(engine); marks && marksToo) {
    for (int i = 0; i < marks->Room(); ++i) {
      const Vector3 from = at + forward * (0.6f * static_cast<float>(i / 4)) + right * (0.8f * static_cast<float>(i % 4) - 1.2f);
      marks->Add({from.x, 0.08f, from.z}, {from.x + forward.x * 0.6f, 0.08f, from.z + forward.z * 0.6f}, 0.24f, 1);
    }
  }
  if (Particles* particles = Particles::Find(engine)) {
    for (int i = static_cast<int>(particles->Live().size()); i < particles->Room(); ++i) {
      const bool spark = i % 3 == 0;
      const float side = static_cast<float>(i % 7) * 0.4f - 1.2f;
      particles->Emit({spark ? Particles::Kind::Spark : Particles::Kind::Dust, at + right * side + Vector3{0, 0.4f, 0},
                       Vector3{side, 1.5f, 0} + forward * 4.0f, spark ? 0.4f : 0.7f,
                       spark ? Color{1, 0.82f, 0.35f, 1} : Color{0.55f, 0.46f, 0.32f, 0.55f}, 0, 1.0f});
    }
  }
}

void BM_WindowRace(benchmark::State& state, ragdash::SelectedGraphics graphics, const char* name,
                   Effects effects = Effects::AsRaced) {
  auto window = OpenBenchWindow(state);
  if (!window) return;
  constexpr int kWarmUp = 240;  // the control choice, the countdown and the start
  constexpr int kMeasured = 600;
  for (auto _ : state) {
    Engine engine;
    auto renderer = AddBenchRenderer(state, engine, *window);
    if (!renderer) return;
    std::unique_ptr<ragdash::bench::RaceGame> game;
    int frames = 0;
    std::chrono::steady_clock::time_point start;
    try {
      // The preset is stored before the race scene loads, as the menu leaves it.
      game = std::make_unique<ragdash::bench::RaceGame>(engine, "Race_Forest", 8, 3, [&engine, graphics] {
        ragdash::DataManager::Of(engine).SetGraphics(graphics);
      });
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
    if (effects == Effects::None) {
      const std::vector<SkidMarks*> marks = SkidMarks::AllEnabled(engine);
      const std::vector<Particles*> particles = Particles::AllEnabled(engine);
      for (SkidMarks* m : marks) m->SetEnabled(false);
      for (Particles* p : particles) p->SetEnabled(false);
    }
    ragdash::app::Autopilot pilot(engine, kWarmUp + kMeasured);
    // RAGDASH_BENCH_SCREENSHOTS=DIR keeps each preset's last measured frame there, to look at.
    const char* shots = std::getenv("RAGDASH_BENCH_SCREENSHOTS");
    std::uint64_t allocationsAtStart = 0;
    pilot.SetFrameObserver([&] {
      if (effects == Effects::Full && frames >= kWarmUp) FillEffects(engine, frames == kWarmUp);
      if (shots && *shots && frames + 1 == kWarmUp + kMeasured)
        renderer->ReadFrame().SavePng(std::string(shots) + "/race-" + name + ".png");
      window->Present();
      if (++frames == kWarmUp) {
        start = std::chrono::steady_clock::now();
        allocationsAtStart = ragdash::bench::AllocationCount();
        ragdash::bench::RecordAllocationSites(true);
      }
    });
    pilot.PlayLoadedRace();  // ends when the frames run out
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double allocations = static_cast<double>(ragdash::bench::AllocationCount() - allocationsAtStart);
    ragdash::bench::RecordAllocationSites(false);
    ragdash::bench::ReportAllocationSites((std::string("the window race, ") + name).c_str(), frames - kWarmUp);
    state.SetIterationTime(seconds);
    state.counters["fps"] = (frames - kWarmUp) / seconds;
    // Drawing included: the renderer's and the interface's as well as the game's.
    state.counters["allocs_per_frame"] = frames > kWarmUp ? allocations / (frames - kWarmUp) : 0;
  }
}
BENCHMARK_CAPTURE(BM_WindowRace, Low, ragdash::SelectedGraphics::Low, "low")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowRace, Medium, ragdash::SelectedGraphics::Medium, "medium")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowRace, High, ragdash::SelectedGraphics::High, "high")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowRace, LowWithoutEffects, ragdash::SelectedGraphics::Low, "low-without-effects", Effects::None)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowRace, MediumWithoutEffects, ragdash::SelectedGraphics::Medium, "medium-without-effects", Effects::None)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowRace, HighWithoutEffects, ragdash::SelectedGraphics::High, "high-without-effects", Effects::None)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowRace, LowFullEffects, ragdash::SelectedGraphics::Low, "low-full-effects", Effects::Full)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowRace, MediumFullEffects, ragdash::SelectedGraphics::Medium, "medium-full-effects", Effects::Full)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowRace, HighFullEffects, ragdash::SelectedGraphics::High, "high-full-effects", Effects::Full)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
