#pragma once

#include <chrono>
#include <functional>

namespace ragdash::platform {

class Engine;

// Steps an engine on a virtual clock: every frame advances scaled and real time by a fixed delta,
// so a run is as fast as the machine allows and repeatable.
class HeadlessFrameDriver {
 public:
  explicit HeadlessFrameDriver(Engine& engine, double frameDelta = 1.0 / 60.0) : engine_(engine), delta_(frameDelta) {}
  void SetFrameDelta(double delta) { delta_ = delta; }
  double FrameDelta() const { return delta_; }
  void RunFrames(int frames);
  // Runs frames until `done` holds (checked after each frame) or `maxFrames` ran; true if it held.
  bool RunUntil(const std::function<bool()>& done, int maxFrames);

 private:
  Engine& engine_;
  double delta_;
};

// Steps an engine on the wall clock, pacing frames to the engine's target frame rate.
class RealTimeFrameDriver {
 public:
  explicit RealTimeFrameDriver(Engine& engine) : engine_(engine) {}
  // Runs until the engine is asked to quit or `keepGoing` says no.
  void Run(const std::function<bool()>& keepGoing);
  // One paced frame.
  void RunFrame();
  // One frame from a display's own callback (the browser's animation frame), which must not
  // wait: steps the engine when a frame is due at the target rate by `now` (at every call when
  // the game sets no rate) and returns whether it did. Frames are due on the rate's own
  // schedule, a little early counting as on time, so any display as fast as the rate gets it.
  bool RunFrameIfDue(std::chrono::steady_clock::time_point now);

 private:
  Engine& engine_;
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point due_ = last_;
};

}  // namespace ragdash::platform
