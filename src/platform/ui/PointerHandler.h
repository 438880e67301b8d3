#pragma once

#include "platform/core/Vector2.h"

namespace ragdash::platform {

// One pointer (finger or mouse) event, in screen pixels with the origin bottom-left, y up.
struct PointerEvent {
  int pointerId = 0;
  Vector2 position;
  Vector2 delta;               // movement since the previous event of this pointer
  bool movedThisFrame = false;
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
