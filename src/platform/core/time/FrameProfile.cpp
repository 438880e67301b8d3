/*
 * Turns the wall time gathered per phase into a printed table. Print takes the sum from Total as
 * the whole, so each share is measured against time spent in the phases, not against the wall time
 * passed in. The counters are only read here; the inline methods of the class fill them.
 */
#include "platform/core/time/FrameProfile.h"

namespace ragdash::platform {

// Names have to stay within the 26 columns Print pads them to, or the table's columns shift.
const char* FrameProfile::PhaseName(Phase phase) {
  switch (phase) {
    case Phase::Input: return "input and network";
    case Phase::SceneLoad: return "scene load";
    case Phase::FirstFrameHooks: return "first-frame hooks";
    case Phase::PhysicsHooks: return "physics-step hooks";
    case Phase::PhysicsSimulation: return "physics simulation";
    case Phase::FrameHooks: return "frame hooks";
    case Phase::DelayedCalls: return "delayed calls";
    case Phase::Tasks: return "tasks";
    case Phase::Tweens: return "tweens";
    case Phase::LateHooks: return "late frame hooks";
    case Phase::Visibility: return "visibility";
    case Phase::Drawing: return "drawing";
    case Phase::Cleanup: return "freeing destroyed objects";
    // Count is the number of phases, not a phase, so it falls through to the placeholder.
    case Phase::Count: break;
  }
  return "?";
}

FrameProfile::Clock::duration FrameProfile::Total() const {
  Clock::duration total{};
  for (auto spent : phases_) total += spent;
  return total;
}

void FrameProfile::Print(std::FILE* out, double gameSeconds, double wallSeconds) const {
  using Ms = std::chrono::duration<double, std::milli>;
  const double frameMs = Ms(Total()).count();
  std::fprintf(out, "== Profile ==\n");
  std::fprintf(out, "Frames:       %lld (%lld physics steps)\n", static_cast<long long>(frames_),
               static_cast<long long>(physicsSteps_));
  std::fprintf(out, "Game clock:   %.1f s\n", gameSeconds);
  std::fprintf(out, "Wall clock:   %.3f s (%.3f s in frames)\n", wallSeconds, frameMs / 1000);
  // 60 game seconds in 1.5 wall seconds print as 40.0x and 25.00 ms.
  std::fprintf(out, "Real time:    %.1fx (%.2f ms of wall time per game second)\n",
               wallSeconds > 0 ? gameSeconds / wallSeconds : 0.0, gameSeconds > 0 ? wallSeconds * 1000 / gameSeconds : 0.0);
  std::fprintf(out, "%-26s %10s %10s %6s\n", "phase", "total ms", "us/frame", "share");
  for (std::size_t i = 0; i < kPhaseCount; ++i) {
    const double ms = Ms(phases_[i]).count();
    // 30 ms over 600 frames give 50.0 us/frame.
    std::fprintf(out, "%-26s %10.1f %10.1f %5.1f%%\n", PhaseName(static_cast<Phase>(i)), ms,
                 frames_ > 0 ? ms * 1000 / static_cast<double>(frames_) : 0.0, frameMs > 0 ? ms * 100 / frameMs : 0.0);
  }
  // This time is already part of the physics simulation phase, so Total leaves it out. The check
  // also keeps the last ratio from dividing by zero.
  const double backendMs = Ms(backendStep_).count();
  if (backendMs > 0)
    std::fprintf(out, "%-26s %10.1f %10.1f %5.1f%% (the frames cost %.2fx it)\n", "  of it, Bullet's own step", backendMs,
                 frames_ > 0 ? backendMs * 1000 / static_cast<double>(frames_) : 0.0, frameMs > 0 ? backendMs * 100 / frameMs : 0.0,
                 frameMs / backendMs);
  std::fflush(out);
}

}  // namespace ragdash::platform
