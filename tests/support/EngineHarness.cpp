#include "support/EngineHarness.h"

#include <cmath>

namespace ragdash::test {

EngineHarness::EngineHarness(double frameDelta)
    : log_(std::make_shared<platform::CaptureLogSink>()),
      engine_(std::make_unique<platform::Engine>()),
      driver_(*engine_, frameDelta) {
  platform::Log::AddSink(log_);
}

EngineHarness::~EngineHarness() {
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
  driver_.SetFrameDelta(previous);
}

void EngineHarness::StepSeconds(double seconds) {
  int frames = static_cast<int>(std::ceil(seconds / driver_.FrameDelta() - 1e-9));
  driver_.RunFrames(frames);
}

bool EngineHarness::StepUntil(const std::function<bool()>& done, int maxFrames) {
  return driver_.RunUntil(done, maxFrames);
}

}  // namespace ragdash::test
