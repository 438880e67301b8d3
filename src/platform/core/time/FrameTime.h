#pragma once

namespace ragdash::platform {

// The clock of the game as the frame scheduler sees it.
class FrameTime {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;
  // Tolerance of time comparisons (waits, delayed calls, physics steps), so that n frames of
  // 1/n s end a 1 s wait on the n-th frame despite rounding.
  static constexpr double kTimeEpsilon = 1e-6;

  // Scaled duration of this frame; inside a physics step, the fixed step.
  float DeltaTime() const { return inPhysicsStep_ ? kFixedDeltaTime : deltaTime_; }
  float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  float FixedDeltaTime() const { return kFixedDeltaTime; }
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  // Scaled seconds since start, as of this frame.
  double Time() const { return time_; }
  // Real seconds since start, as of this frame.
  double RealTimeSinceStartup() const { return realTime_; }
  long FrameCount() const { return frameCount_; }
  bool InPhysicsStep() const { return inPhysicsStep_; }
  // Physics steps begun since start (the one running, inside a step).
  long PhysicsStepCount() const { return physicsSteps_; }
  // Frames per second the game asks for; -1 leaves it to the platform.
  int TargetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

 private:
  friend class Engine;
  void BeginFrame(double unscaledDelta) {
    ++frameCount_;
    unscaledDeltaTime_ = static_cast<float>(unscaledDelta);
    deltaTime_ = static_cast<float>(unscaledDelta * timeScale_);
    time_ += unscaledDelta * timeScale_;
    realTime_ += unscaledDelta;
  }

  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  float timeScale_ = 1;
  double time_ = 0;
  double realTime_ = 0;
  long frameCount_ = 0;
  long physicsSteps_ = 0;
  bool inPhysicsStep_ = false;
  int targetFrameRate_ = -1;
};

}  // namespace ragdash::platform
