#include "platform/core/time/FrameDriver.h"

#include <algorithm>
#include <thread>

#include "platform/core/time/Engine.h"

namespace ragdash::platform {

void HeadlessFrameDriver::RunFrames(int frames) {
  for (int i = 0; i < frames && !engine_.QuitRequested(); ++i) engine_.Step(delta_);
}

bool HeadlessFrameDriver::RunUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames && !engine_.QuitRequested(); ++i) {
    engine_.Step(delta_);
    if (done()) return true;
  }
  // Asked even when no frame ran, and once more after the last one, so `done` must bear a repeated
  // call.
  return done();
}

void RealTimeFrameDriver::RunFrame() {
  using Clock = std::chrono::steady_clock;
  int fps = engine_.Time().TargetFrameRate();
  if (fps > 0) {
    auto next = last_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    std::this_thread::sleep_until(next);
  }
  auto now = Clock::now();
  double delta = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  // A long stall (a debugger, a slow load) counts as a short frame, not a jump.
  engine_.Step(std::min(delta, 0.25));
}

bool RealTimeFrameDriver::RunFrameIfDue(std::chrono::steady_clock::time_point now) {
  using Clock = std::chrono::steady_clock;
  int fps = engine_.Time().TargetFrameRate();
  if (fps > 0) {
    // Frames fall due on a schedule of their own, not a fixed time after the last step: a
    // display whose refresh is no multiple of the rate (90 Hz, 144 Hz) still gets the rate.
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    if (now < due_ - period * 35 / 100) return false;
    // A stall is not made up with a burst of frames.
    due_ = now - due_ > period ? now + period : due_ + period;
  }
  double delta = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  engine_.Step(std::clamp(delta, 0.0, 0.25));
  return true;
}

void RealTimeFrameDriver::Run(const std::function<bool()>& keepGoing) {
  // Keeps the time between construction and this call out of the first frame.
  last_ = std::chrono::steady_clock::now();
  while (!engine_.QuitRequested() && keepGoing()) RunFrame();
}

}  // namespace ragdash::platform
