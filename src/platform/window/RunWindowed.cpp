#include "platform/window/RunWindowed.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/time/Engine.h"
#include "platform/core/time/FrameDriver.h"
#include "platform/core/log/Log.h"
#include "platform/core/log/TextFormat.h"
#include "platform/input/InputState.h"
#include "platform/system/SystemServices.h"
#include "platform/ui/PointerSystem.h"
#include "platform/window/GlRenderer.h"
#include "platform/window/SdlAudioDevice.h"
#include "platform/window/SdlInput.h"
#include "platform/window/SdlSystemServices.h"
#include "platform/window/SdlWindow.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace ragdash::platform {
namespace {

constexpr int kDefaultFrameRate = 60;

// The engine keeps its systems for its whole life, the window only for the run: the engine holds
// this stand-in, which forwards while the run lasts and does nothing after.
class WindowSystems : public EngineSystem {
 public:
  std::shared_ptr<SdlInput> input;
  std::shared_ptr<GlRenderer> renderer;
  std::shared_ptr<SdlAudioDevice> audio;

  void OnFrameStart(Engine& engine) override {
    if (input) input->OnFrameStart(engine);
  }
  void OnAfterLateFrame(Engine& engine) override {
    if (audio) audio->OnAfterLateFrame(engine);
  }
  void OnDraw(Engine& engine) override {
    if (renderer) renderer->OnDraw(engine);
  }
};

// Swaps the engine's audio device for the window's sound output during the run, keeping the
// master volume either way.
class AudioSwap {
 public:
  AudioSwap(Engine& engine, std::shared_ptr<SdlAudioDevice> device) : engine_(engine), device_(std::move(device)) {
    if (!device_) return;
    if (AudioDevice* previous = engine_.Service<AudioDevice>()) device_->SetMasterVolume(previous->MasterVolume());
    engine_.SetService<AudioDevice>(device_);
  }
  ~AudioSwap() {
    if (!device_) return;
    auto null = std::make_shared<NullAudioDevice>();
    null->SetMasterVolume(device_->MasterVolume());
    engine_.SetService<AudioDevice>(null);
  }
  AudioSwap(const AudioSwap&) = delete;
  AudioSwap& operator=(const AudioSwap&) = delete;

 private:
  Engine& engine_;
  std::shared_ptr<SdlAudioDevice> device_;
};

// Addresses go to the desktop's URL opener while the window is up; the services the engine had
// (with their application identifier) are back afterwards.
class SystemServicesSwap {
 public:
  explicit SystemServicesSwap(Engine& engine) : engine_(engine) {
    SystemServices::Of(engine_);  // the headless default when the engine has none yet
    previous_ = engine_.SharedService<SystemServices>();
    engine_.SetService<SystemServices>(std::make_shared<SdlSystemServices>(previous_->ApplicationIdentifier()));
  }
  ~SystemServicesSwap() { engine_.SetService<SystemServices>(previous_); }
  SystemServicesSwap(const SystemServicesSwap&) = delete;
  SystemServicesSwap& operator=(const SystemServicesSwap&) = delete;

 private:
  Engine& engine_;
  std::shared_ptr<SystemServices> previous_;
};

int TakeScreenshot(Engine& engine, SdlWindow& window, GlRenderer& renderer, const WindowOptions& options) {
  HeadlessFrameDriver driver(engine);
  driver.RunFrames(std::max(options.frames, 1));
  Screenshot shot = renderer.ReadFrame();
  window.Present();
  std::string error;
  if (!shot.SavePng(options.screenshotPath, &error)) {
    Log::Error(Format("screenshot: {0}", error));
    return 1;
  }
  Log::Info(Format("screenshot: {0} ({1}x{2})", options.screenshotPath, shot.width, shot.height));
  return 0;
}

void RunLoop(Engine& engine, SdlWindow& window, const SdlInput& input) {
  using Clock = std::chrono::steady_clock;
  RealTimeFrameDriver driver(engine);
  auto last = Clock::now();
  while (!input.CloseRequested() && !engine.QuitRequested()) {
    if (engine.Time().TargetFrameRate() <= 0) {
      // The driver paces to the game's rate; when the game sets none the window picks one.
      std::this_thread::sleep_until(last + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(1.0 / kDefaultFrameRate)));
      last = Clock::now();
    }
    driver.RunFrame();
    window.Present();
  }
}

#ifdef __EMSCRIPTEN__
// The page's run: the browser calls back on every animation frame and the engine steps when a
// frame is due. Nothing here may block or sleep, and nothing ends it but closing the page.
struct BrowserRun {
  BrowserRun(Engine& e, std::unique_ptr<SdlWindow> w, std::shared_ptr<WindowSystems> s)
      : engine(e), window(std::move(w)), systems(std::move(s)), audio(e, systems->audio), services(e), driver(e) {}
  Engine& engine;
  std::unique_ptr<SdlWindow> window;
  std::shared_ptr<WindowSystems> systems;
  AudioSwap audio;
  SystemServicesSwap services;
  RealTimeFrameDriver driver;
};

void BrowserFrame(void* data) {
  auto* run = static_cast<BrowserRun*>(data);
  if (run->engine.QuitRequested()) {
    emscripten_cancel_main_loop();
    return;
  }
  if (run->driver.RunFrameIfDue(std::chrono::steady_clock::now())) run->window->Present();
}

[[noreturn]] void PlayInBrowser(Engine& engine, std::unique_ptr<SdlWindow> window,
                                std::shared_ptr<WindowSystems> systems) {
  // Kept for the page's life; the caller's stack is left behind when the loop takes over.
  auto* run = new BrowserRun(engine, std::move(window), std::move(systems));
  emscripten_set_main_loop_arg(&BrowserFrame, run, 0, 1);
  __builtin_unreachable();
}
#endif

}  // namespace

bool AlwaysWindowed() {
#ifdef __EMSCRIPTEN__
  return true;
#else
  return false;
#endif
}

int RunWindowed(Engine& engine, const WindowOptions& options) {
  std::string error;
  std::unique_ptr<SdlWindow> window = SdlWindow::Open(options, &error);
  if (!window) {
    Log::Error(Format("window: {0}", error));
    return 1;
  }
  engine.SetScreenSize(window->DrawableWidth(), window->DrawableHeight());
  if (!options.startScene.empty() && !engine.LoadSceneNow(options.startScene)) return 1;

  auto systems = std::make_shared<WindowSystems>();
  systems->renderer = GlRenderer::Create(options.assetsDir, &error);
  if (!systems->renderer) {
    Log::Error(Format("window: {0}", error));
    return 1;
  }
  // The engine's input state if it has one (scripted input keeps working), else a new one,
  // added after the window's systems so that events count in the frame they arrive.
  auto* input = dynamic_cast<InputState*>(engine.Service<InputDevice>());
  std::shared_ptr<InputState> newInput;
  if (!input) {
    newInput = std::make_shared<InputState>();
    input = newInput.get();
  }
  // Likewise the pointer system, added here (after the window's systems) when the engine has none.
  auto* pointers = engine.FindSystem<PointerSystem>();
  std::shared_ptr<PointerSystem> newPointers;
  if (!pointers) {
    newPointers = std::make_shared<PointerSystem>();
    pointers = newPointers.get();
  }
  systems->input = std::make_shared<SdlInput>(*window, *input, *pointers);
  systems->input->SetPauseHandler(options.onPauseRequested);
  if (options.screenshotPath.empty()) {
    systems->audio = SdlAudioDevice::Open(&error);
    if (!systems->audio) Log::Info(Format("window: playing without sound ({0})", error));
  }
  engine.AddSystem(systems);
  if (newPointers) engine.AddSystem(newPointers);
  if (newInput) {
    engine.AddSystem(newInput);
    engine.SetService<InputDevice>(newInput);
  }

#ifdef __EMSCRIPTEN__
  if (options.screenshotPath.empty()) PlayInBrowser(engine, std::move(window), systems);
#endif
  int result = 0;
  {
    AudioSwap audio(engine, systems->audio);
    if (!options.screenshotPath.empty()) result = TakeScreenshot(engine, *window, *systems->renderer, options);
    else {
      // Only a played window opens addresses: a screenshot run stays as quiet as a headless one.
      SystemServicesSwap services(engine);
      RunLoop(engine, *window, *systems->input);
    }
    // The engine outlives the window: its stand-in system lets go of everything here.
    systems->input.reset();
    systems->audio.reset();
    systems->renderer.reset();
  }
  return result;
}

}  // namespace ragdash::platform
