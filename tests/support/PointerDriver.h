#pragma once

#include <vector>

#include "platform/core/math/Vector2.h"
#include "platform/ui/PointerSystem.h"
#include "support/EngineHarness.h"

namespace ragdash::test {

// Presses, moves and releases a pointer at screen points through the engine's pointer system;
// each call runs one frame so that the notifications are delivered.
class PointerDriver {
 public:
  explicit PointerDriver(EngineHarness& harness);

  void Press(platform::Vector2 at, int pointerId = 0);
  void MoveTo(platform::Vector2 to, int pointerId = 0);
  void Release(platform::Vector2 at, int pointerId = 0);
  // Press and release in one frame.
  void Tap(platform::Vector2 at, int pointerId = 0);
  // Press at `from`, move in `steps` frames to `to`, release there.
  void Drag(platform::Vector2 from, platform::Vector2 to, int steps = 5, int pointerId = 0);

  // The engine's, looked up at each call: the game's setup may install it after this driver is made.
  platform::PointerSystem& System() { return platform::PointerSystem::Of(harness_.Engine()); }

 private:
  EngineHarness& harness_;
};

}  // namespace ragdash::test
