#pragma once

#include "platform/core/EngineSystem.h"

namespace ragdash::platform {

class Engine;

// After the late per-frame step, tests every active RendererBounds against the views of the
// enabled cameras and delivers the visible/invisible notifications on change. It is the same
// computation headless and in a window.
class VisibilitySystem : public EngineSystem {
 public:
  static VisibilitySystem& Install(Engine& engine);
  void OnAfterLateFrame(Engine& engine) override;
};

}  // namespace ragdash::platform
