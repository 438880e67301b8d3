#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/core/time/EngineSystem.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/math/Vector2.h"
#include "platform/ui/PointerHandler.h"

namespace ragdash::platform {

class Behaviour;
class Engine;
class SceneObject;

// Delivers pointer and drag notifications to interface elements. Presses, moves and releases
// (from the window backend or a test) are queued and delivered at the start of the next frame.
//
// Hit test: of the active objects with a rectangle transform that contain the point and are
// raycast targets (an enabled Image that is a raycast target, or an enabled PointerHandler), the
// one latest in scene order is on top (later drawn). Its notifications go to the nearest object,
// from it up through its parents, that has enabled pointer handlers; all of them get it.
// A press keeps its target for the drag and the release, wherever the pointer goes.
class PointerSystem : public EngineSystem {
 public:
  // Movement from the press point that starts a drag, in pixels.
  static constexpr float kDragThreshold = 10;

  // The engine's pointer system, added when it has none.
  static PointerSystem& Of(Engine& engine);

  void Press(Vector2 position, int pointerId = 0);
  void Move(Vector2 position, int pointerId = 0);
  void Release(Vector2 position, int pointerId = 0);

  // The raycast target under the point, or null.
  SceneObject* HitTest(Engine& engine, Vector2 position) const;
  // The object that would receive notifications for a press at the point, or null.
  SceneObject* HandlerObjectAt(Engine& engine, Vector2 position) const;
  bool IsPressed(int pointerId = 0) const;
  // The live event of a pointer id (created on first use).
  const PointerEvent& Event(int pointerId = 0);

  void OnFrameStart(Engine& engine) override;

 private:
  enum class Kind { Press, Move, Release };
  struct Queued {
    Kind kind;
    Vector2 position;
    int pointerId;
  };
  struct Pointer {
    std::unique_ptr<PointerEvent> event = std::make_unique<PointerEvent>();
    Ref<SceneObject> target;
    bool pressed = false;
  };

  Pointer& PointerFor(int pointerId);
  void Deliver(Engine& engine, const Queued& queued);
  static std::vector<Behaviour*> HandlersOn(SceneObject& object);
  template <typename F>
  static void Send(SceneObject* object, const char* what, F&& call);

  std::vector<Queued> queue_;
  std::map<int, Pointer> pointers_;
};

}  // namespace ragdash::platform
