#pragma once

#include <functional>
#include <memory>

#include "platform/core/tween/Ease.h"
#include "platform/core/scene/Lived.h"

namespace ragdash::platform {

enum class LoopType { Restart, Yoyo };

// An animation of a value over time. Created through the factories in Tweens.h, which start it
// playing; it first moves in the frame after the one it was created in. It is dropped when its
// target is destroyed.
class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween() = default;

  Tween& SetEase(Ease ease) { ease_ = ease; return *this; }
  Ease GetEase() const { return ease_; }
  // Unscaled tweens run on real time and go on at time scale 0.
  Tween& SetUnscaled(bool unscaled = true) { unscaled_ = unscaled; return *this; }
  bool IsUnscaled() const { return unscaled_; }
  // -1 loops for ever.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetDelay(float seconds) { delay_ = seconds; return *this; }
  Tween& OnComplete(std::function<void()> callback) { onComplete_ = std::move(callback); return *this; }
  // Also drop the tween when `target` is destroyed.
  Tween& SetLink(const Lived& target) { link_ = target.Watch(); linked_ = true; return *this; }

  // One cycle, without the delay.
  float Duration() const { return duration_; }
  // Delay plus every loop (one loop when endless): the length it takes in a sequence.
  float FullDuration() const;
  bool IsComplete() const { return completed_; }
  bool IsActive() const { return !completed_ && !killed_; }
  void Kill() { killed_ = true; }
  float Elapsed() const { return elapsed_; }
  // A zero-length tween shows its end value as soon as it is started.
  void ApplyEndAtOnce() {
    if (!begun_) {
      begun_ = true;
      Begin();
    }
    Render(1);
  }

 protected:
  explicit Tween(float duration) : duration_(duration) {}
  // Captures start values; called when the tween first reaches its start.
  virtual void Begin() {}
  // Shows linear progress p in [0, 1] of one cycle.
  virtual void Render(float p) = 0;
  virtual void OnLoopRestart() {}
  virtual bool TargetAlive() const;
  void SetDuration(float duration) { duration_ = duration; }

 private:
  friend class TweenRunner;
  friend class Sequence;
  // Moves to `time` seconds since the tween's start (delay included).
  void Goto(float time);
  void Complete();
  void Reset();

  float duration_;
  float delay_ = 0;
  float elapsed_ = 0;
  Ease ease_ = kDefaultEase;
  bool unscaled_ = false;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  int cycle_ = 0;
  bool begun_ = false;
  bool completed_ = false;
  bool killed_ = false;
  bool nested_ = false;
  long createdFrame_ = -1;
  bool linked_ = false;
  std::weak_ptr<void> link_;
  std::function<void()> onComplete_;
};

using TweenPtr = std::shared_ptr<Tween>;

}  // namespace ragdash::platform
