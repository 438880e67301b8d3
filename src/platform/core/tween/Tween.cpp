#include "platform/core/tween/Tween.h"

#include <cmath>

namespace ragdash::platform {

Tween& Tween::SetLoops(int loops, LoopType type) {
  loops_ = loops == 0 ? 1 : loops;
  loopType_ = type;
  return *this;
}

float Tween::FullDuration() const { return delay_ + duration_ * static_cast<float>(loops_ < 0 ? 1 : loops_); }

bool Tween::TargetAlive() const { return !linked_ || !link_.expired(); }

void Tween::Complete() {
  if (completed_) return;
  completed_ = true;
  if (onComplete_) {
    auto callback = onComplete_;
    callback();
  }
}

void Tween::Reset() {
  cycle_ = 0;
  completed_ = false;
}

void Tween::Goto(float time) {
  elapsed_ = time;
  if (completed_ || killed_) return;
  if (time < delay_) return;
  if (!begun_) {
    begun_ = true;
    Begin();
  }
  float t = time - delay_;
  if (duration_ <= 0) {
    Render(1);
    Complete();
    return;
  }
  // A hair of tolerance so that n frames of 1/n s end a 1 s tween on the n-th frame.
  constexpr float kEpsilon = 1e-5f;
  int cycle = static_cast<int>(std::floor((t + kEpsilon) / duration_));
  if (loops_ >= 0 && cycle >= loops_) {
    bool endsBackwards = loopType_ == LoopType::Yoyo && loops_ % 2 == 0;
    Render(endsBackwards ? 0.0f : 1.0f);
    Complete();
    return;
  }
  while (cycle_ < cycle) {
    // Finish the cycle just left so that its end state and callbacks are not skipped.
    bool backwards = loopType_ == LoopType::Yoyo && cycle_ % 2 == 1;
    Render(backwards ? 0.0f : 1.0f);
    ++cycle_;
    OnLoopRestart();
  }
  float p = (t - static_cast<float>(cycle) * duration_) / duration_;
  if (p < 0) p = 0;
  if (p > 1) p = 1;
  if (loopType_ == LoopType::Yoyo && cycle % 2 == 1) p = 1 - p;
  Render(p);
}

}  // namespace ragdash::platform
