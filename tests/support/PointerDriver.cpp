/*
 * Turns gestures into pointer-system calls, each followed by a harness step.
 */
#include "support/PointerDriver.h"

namespace ragdash::test {

PointerDriver::PointerDriver(EngineHarness& harness) : harness_(harness) {}

void PointerDriver::Press(platform::Vector2 at, int pointerId) {
  System().Press(at, pointerId);
  harness_.Step();
}

void PointerDriver::MoveTo(platform::Vector2 to, int pointerId) {
  System().Move(to, pointerId);
  harness_.Step();
}

void PointerDriver::Release(platform::Vector2 at, int pointerId) {
  System().Release(at, pointerId);
  harness_.Step();
}

// Calls the system directly, since Press and Release would each run a frame.
void PointerDriver::Tap(platform::Vector2 at, int pointerId) {
  System().Press(at, pointerId);
  System().Release(at, pointerId);
  harness_.Step();
}

// Five steps from x = 0 to 100 move to 20, 40, 60, 80 and 100, taking seven frames with the press
// and release.
void PointerDriver::Drag(platform::Vector2 from, platform::Vector2 to, int steps, int pointerId) {
  Press(from, pointerId);
  for (int i = 1; i <= steps; ++i) MoveTo(platform::Vector2::Lerp(from, to, static_cast<float>(i) / steps), pointerId);
  Release(to, pointerId);
}

}  // namespace ragdash::test
