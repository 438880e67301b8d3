/*
 * Plays tweens and callbacks at set offsets along one timeline. Adding entries stretches the
 * duration, and Render turns progress into seconds and moves each entry that has started to its
 * own local time. Callbacks fire once per pass, until OnLoopRestart rearms them.
 */
#include "platform/core/tween/Sequence.h"

#include <algorithm>

namespace ragdash::platform {

// Only lengthens: inserting a 1 s tween at 0.5 into a 3 s sequence leaves it at 3 s.
void Sequence::Grow(float end) { SetDuration(std::max(Duration(), end)); }

Sequence& Sequence::Append(const TweenPtr& tween) { return Insert(Duration(), tween); }

Sequence& Sequence::Insert(float atSeconds, const TweenPtr& tween) {
  tween->nested_ = true;
  entries_.push_back({atSeconds, tween, {}, false});
  Grow(atSeconds + tween->FullDuration());
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  SetDuration(Duration() + seconds);
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  // Everything already added moves back, so an entry at 1.0 starts at 1.5 after a 0.5 s interval
  // is prepended.
  for (auto& entry : entries_) entry.start += seconds;
  SetDuration(Duration() + seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  return InsertCallback(Duration(), std::move(callback));
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
  entries_.push_back({atSeconds, nullptr, std::move(callback), false});
  Grow(atSeconds);
  return *this;
}

void Sequence::Render(float p) {
  float time = p * Duration();
  constexpr float kEpsilon = 1e-5f;
  // By index: a callback may append to this sequence.
  std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& entry = entries_[i];
    // The tolerance keeps rounding in `p * Duration()` from missing an entry placed at the very
    // end.
    if (time + kEpsilon < entry.start) continue;
    if (entry.callback) {
      if (!entry.fired) {
        entry.fired = true;
        // Copied because the callback may append here, which can reallocate `entries_` and leave
        // `entry` dangling. `fired` is set beforehand for the same reason.
        auto callback = entry.callback;
        callback();
      }
      continue;
    }
    Tween& tween = *entry.tween;
    if (tween.killed_ || tween.completed_ || !tween.TargetAlive()) continue;
    // The tolerance can admit an entry slightly early, so its local time is kept from going
    // negative.
    tween.Goto(std::max(0.0f, time - entry.start));
  }
}

bool Sequence::TargetAlive() const {
  if (!Tween::TargetAlive()) return false;
  bool anyTween = false;
  for (const auto& entry : entries_) {
    if (!entry.tween) continue;
    anyTween = true;
    if (entry.tween->TargetAlive()) return true;
  }
  // One living target keeps the sequence alive; with callbacks or intervals alone there is no
  // target to lose.
  return !anyTween;
}

void Sequence::OnLoopRestart() {
  for (auto& entry : entries_) {
    entry.fired = false;
    if (entry.tween) entry.tween->Reset();
  }
}

}  // namespace ragdash::platform
