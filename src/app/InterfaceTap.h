#pragma once

#include "platform/core/math/Vector2.h"

namespace ragdash::platform {
class Engine;
class SceneObject;
}  // namespace ragdash::platform

namespace ragdash::app {

// Where a finger tapping an interface object lands: the middle of its rectangle as drawn (the
// canvas's scale applied), and the object that would take a press there.
struct TapAim {
  platform::Vector2 at;
  platform::SceneObject* onTop = nullptr;

  bool Hits(const platform::SceneObject& target) const { return onTop == &target; }
};

// `target` must have a rectangle transform.
TapAim AimAt(platform::Engine& engine, const platform::SceneObject& target);

// Presses and releases the pointer at `at` through the engine's pointer system; the next frame
// delivers both.
void TapAt(platform::Engine& engine, platform::Vector2 at);

}  // namespace ragdash::app
