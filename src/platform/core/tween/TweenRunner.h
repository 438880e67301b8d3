#pragma once

#include <vector>

#include "platform/core/tween/Tween.h"

namespace ragdash::platform {

class Lived;

// Updates every playing tween once per frame, in the order they were started, so that of two
// tweens on one property the later-started one writes last.
class TweenRunner {
 public:
  void Add(const TweenPtr& tween, long frame);
  void Update(float scaledDelta, float unscaledDelta, long frame);
  void KillAll();
  // After a scene change: drops tweens whose targets went with the old scene.
  void KillAllWithDeadTargets();
  std::size_t Count() const { return tweens_.size(); }

 private:
  std::vector<TweenPtr> tweens_;
};

}  // namespace ragdash::platform
