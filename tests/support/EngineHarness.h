#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/time/Engine.h"
#include "platform/core/time/FrameDriver.h"
#include "platform/core/log/LogSinks.h"

namespace ragdash::platform {
class PreferencesStore;
}

namespace ragdash::test {

struct EngineHarnessOptions {
  double frameDelta = 1.0 / 60.0;
  // The saved game; a fresh in-memory store when not given.
  std::shared_ptr<platform::PreferencesStore> store = nullptr;
  // Where sounds and pictures are read from; empty: the engine's default.
  std::string assetsDir = {};
};

// An engine for one test: build a scene in code, step frames with a chosen delta and time scale
// on the virtual clock, read the log lines written meanwhile. Everything the game keeps is on the
// engine, so each harness is a fresh world.
class EngineHarness {
 public:
  explicit EngineHarness(double frameDelta = 1.0 / 60.0);
  explicit EngineHarness(EngineHarnessOptions options);
  ~EngineHarness();

  platform::Engine& Engine() { return *engine_; }
  // The engine's saved game.
  platform::PreferencesStore& Store();
  platform::Scene& Scene() { return engine_->ActiveScene(); }
  platform::CaptureLogSink& Log() { return *log_; }

  // Replaces the loaded scene with one built by `build` (hooks run after the build).
  void LoadScene(const std::function<void(platform::Scene&)>& build, const std::string& name = "Test");
  platform::SceneObject* CreateObject(const std::string& name, platform::SceneObject* parent = nullptr) {
    return Scene().CreateObject(name, parent);
  }

  void Step(int frames = 1);
  void StepWithDelta(double delta, int frames = 1);
  // Enough frames of the current delta to cover `seconds` of real time.
  void StepSeconds(double seconds);
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 6000);
  void SetTimeScale(float scale) { engine_->Time().SetTimeScale(scale); }
  platform::HeadlessFrameDriver& Driver() { return driver_; }

 private:
  std::shared_ptr<platform::CaptureLogSink> log_;
  std::unique_ptr<platform::Engine> engine_;
  platform::HeadlessFrameDriver driver_;
};

}  // namespace ragdash::test
