#pragma once

namespace ragdash::platform {

class Engine;

// A backend that takes part in every frame (input polling, web requests, physics, visibility,
// drawing). Systems are called in the order they were added to the engine.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // Before anything else of the frame: poll devices and network.
  virtual void OnFrameStart(Engine&) {}
  // Just before a scene asked for is loaded, which holds up the frame (sound goes ahead).
  virtual void OnSceneLoading(Engine&) {}
  // Once per fixed physics step, after the behaviours' physics-step hooks.
  virtual void OnPhysicsSimulate(Engine&, float /*stepSeconds*/) {}
  // After the late per-frame hooks: visibility.
  virtual void OnAfterLateFrame(Engine&) {}
  // Last: drawing the frame.
  virtual void OnDraw(Engine&) {}
};

}  // namespace ragdash::platform
