#pragma once

#include <functional>
#include <vector>

#include "platform/core/tween/Tween.h"

namespace ragdash::platform {

// Tweens and callbacks placed on one timeline. Its duration is known as soon as it is built.
// A tween added to a sequence is no longer updated on its own. The sequence itself is linear.
class Sequence : public Tween {
 public:
  Sequence() : Tween(0) { SetEase(Ease::Linear); }

  Sequence& Append(const TweenPtr& tween);
  Sequence& Insert(float atSeconds, const TweenPtr& tween);
  Sequence& AppendInterval(float seconds);
  // Moves everything already in the sequence later by `seconds`.
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

 protected:
  void Render(float p) override;
  void OnLoopRestart() override;
  // Unlinked, it lives while any of its tweens' targets does.
  bool TargetAlive() const override;

 private:
  struct Entry {
    float start = 0;
    TweenPtr tween;
    std::function<void()> callback;
    bool fired = false;
  };
  void Grow(float end);

  std::vector<Entry> entries_;
};

}  // namespace ragdash::platform
