/*
 * Wires an engine, a log capture and a frame driver together for one test and steps frames on
 * request. The constructor installs the preferences store, and an asset directory if one is named,
 * before the test can load a scene.
 */
#include "support/EngineHarness.h"

#include <cmath>

#include "platform/storage/MemoryPreferencesStore.h"
#include "platform/system/AssetDirectory.h"

namespace ragdash::test {

EngineHarness::EngineHarness(double frameDelta) : EngineHarness(EngineHarnessOptions{.frameDelta = frameDelta}) {}

EngineHarness::EngineHarness(EngineHarnessOptions options)
    : log_(std::make_shared<platform::CaptureLogSink>()),
      engine_(std::make_unique<platform::Engine>()),
      driver_(*engine_, options.frameDelta) {
  platform::Log::AddSink(log_);
  if (!options.store) options.store = std::make_shared<platform::MemoryPreferencesStore>();
  engine_->SetService<platform::PreferencesStore>(options.store);
  if (!options.assetsDir.empty()) platform::AssetDirectory::Install(*engine_, options.assetsDir);
}

platform::PreferencesStore& EngineHarness::Store() { return *engine_->Service<platform::PreferencesStore>(); }

EngineHarness::~EngineHarness() {
  // The engine goes first, while the sink is still attached, so lines logged during its teardown
  // are captured.
  engine_.reset();
  platform::Log::RemoveSink(log_);
}

void EngineHarness::LoadScene(const std::function<void(platform::Scene&)>& build, const std::string& name) {
  engine_->LoadSceneNow(name, build);
}

void EngineHarness::Step(int frames) { driver_.RunFrames(frames); }

void EngineHarness::StepWithDelta(double delta, int frames) {
  double previous = driver_.FrameDelta();
  driver_.SetFrameDelta(delta);
  driver_.RunFrames(frames);
  // Puts the old delta back, so later steps are unaffected.
  driver_.SetFrameDelta(previous);
}

void EngineHarness::StepSeconds(double seconds) {
  // Rounds up to whole frames. The small subtraction keeps a quotient such as 60.00000000001 from
  // costing a 61st frame.
  int frames = static_cast<int>(std::ceil(seconds / driver_.FrameDelta() - 1e-9));
  driver_.RunFrames(frames);
}

bool EngineHarness::StepUntil(const std::function<bool()>& done, int maxFrames) {
  return driver_.RunUntil(done, maxFrames);
}

}  // namespace ragdash::test
