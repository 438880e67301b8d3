#pragma once

#include "platform/core/math/Vector2.h"

namespace ragdash::platform {

// One pointer (finger or mouse), in screen pixels with the origin bottom-left, y up. The pointer
// system keeps one event per pointer id for its whole life and updates it at the start of every
// frame, so a handler may keep a pointer to it and read the live position later.
struct PointerEvent {
  int pointerId = 0;
  Vector2 position;
  Vector2 pressPosition;       // where the current press began
  Vector2 delta;               // movement in this frame
  bool movedThisFrame = false;
  bool dragging = false;
  bool releasedOver = false;   // pointer up: released over the element that got the press
};

// Implemented by behaviours (next to Behaviour) that want pointer notifications. The pointer
// system delivers them to the topmost interface element under the pointer that has a handler.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnEndDrag(const PointerEvent&) {}
};

}  // namespace ragdash::platform
