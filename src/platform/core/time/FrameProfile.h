#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>

namespace ragdash::platform {

// Wall time an engine spends in each part of its frames, for seeing where time goes without a
// profiler. The engine fills it while one is attached (Engine::SetProfile); otherwise the frame
// pays nothing for it.
class FrameProfile {
 public:
  enum class Phase {
    Input,
    SceneLoad,
    FirstFrameHooks,
    PhysicsHooks,
    PhysicsSimulation,
    FrameHooks,
    DelayedCalls,
    Tasks,
    Tweens,
    LateHooks,
    Visibility,
    Drawing,
    Cleanup,
    Count
  };
  static constexpr std::size_t kPhaseCount = static_cast<std::size_t>(Phase::Count);
  using Clock = std::chrono::steady_clock;

  static const char* PhaseName(Phase phase);

  void Add(Phase phase, Clock::duration spent) { phases_[static_cast<std::size_t>(phase)] += spent; }
  void CountFrame() { ++frames_; }
  void CountPhysicsStep() { ++physicsSteps_; }
  // Time inside the physics backend's own step, the engine's callbacks from within it left out:
  // a part of the physics simulation phase, the floor under what a frame can cost.
  void AddBackendStep(Clock::duration spent) { backendStep_ += spent; }
  Clock::duration BackendStep() const { return backendStep_; }

  Clock::duration Spent(Phase phase) const { return phases_[static_cast<std::size_t>(phase)]; }
  Clock::duration Total() const;
  std::int64_t Frames() const { return frames_; }
  std::int64_t PhysicsSteps() const { return physicsSteps_; }

  // A table: frames, game and wall seconds, the ratio to real time, then each phase's share.
  void Print(std::FILE* out, double gameSeconds, double wallSeconds) const;

 private:
  std::array<Clock::duration, kPhaseCount> phases_{};
  std::int64_t frames_ = 0;
  std::int64_t physicsSteps_ = 0;
  Clock::duration backendStep_{};
};

// Adds the time from its making to its end to a phase, when there is a profile.
class ProfileScope {
 public:
  ProfileScope(FrameProfile* profile, FrameProfile::Phase phase)
      : profile_(profile), phase_(phase), start_(profile ? FrameProfile::Clock::now() : FrameProfile::Clock::time_point{}) {}
  ~ProfileScope() {
    if (profile_) profile_->Add(phase_, FrameProfile::Clock::now() - start_);
  }
  ProfileScope(const ProfileScope&) = delete;
  ProfileScope& operator=(const ProfileScope&) = delete;

 private:
  FrameProfile* profile_;
  FrameProfile::Phase phase_;
  FrameProfile::Clock::time_point start_;
};

}  // namespace ragdash::platform
