/*
 * Keeps the started tweens in one list and, once a frame, moves each on by the scaled or the real
 * time step. Finished, killed and nested tweens are skipped, then erased after the pass. Add
 * stamps the frame number that Update compares, so both need the same frame counter.
 */
#include "platform/core/tween/TweenRunner.h"

#include <algorithm>

#include "platform/core/scene/HookGuard.h"

namespace ragdash::platform {

void TweenRunner::Add(const TweenPtr& tween, long frame) {
  tween->createdFrame_ = frame;
  tweens_.push_back(tween);
}

void TweenRunner::Update(float scaledDelta, float unscaledDelta, long frame) {
  // By index: a completion callback may start new tweens (they wait for the next frame).
  std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // The copy keeps the tween alive and reachable while its callbacks run, even if they start new
    // tweens and the vector reallocates.
    TweenPtr tween = tweens_[i];
    if (tween->nested_ || !tween->IsActive()) continue;
    if (!tween->TargetAlive()) {
      tween->Kill();
      continue;
    }
    if (tween->createdFrame_ == frame) continue;
    float delta = tween->IsUnscaled() ? unscaledDelta : scaledDelta;
    GuardHook(static_cast<const Behaviour*>(nullptr), "tween", [&] { tween->Goto(tween->Elapsed() + delta); });
  }
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                               [](const TweenPtr& t) { return t->nested_ || !t->IsActive(); }),
                tweens_.end());
}

void TweenRunner::KillAllWithDeadTargets() {
  for (auto& tween : tweens_)
    if (!tween->TargetAlive()) tween->Kill();
  std::erase_if(tweens_, [](const TweenPtr& t) { return !t->IsActive(); });
}

void TweenRunner::KillAll() {
  for (auto& tween : tweens_) tween->Kill();
  tweens_.clear();
}

}  // namespace ragdash::platform
