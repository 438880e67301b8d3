/*
 * Records the drag in its event callbacks and leaves the conversion to look axes to the physics
 * step. That step does nothing until a drag has begun and a first notification has supplied the
 * pointer. The end of a drag zeroes both axes itself, because no later step writes to the hub once
 * isDragging is false.
 */
#include "input/controls/LookArea.h"

#include <algorithm>

#include "input/hub/MtInput.h"

namespace ragdash {

namespace {

float LookValue(float way, float normalised, float sensitivity) {
  if (way == 0) return 0;
  return std::clamp(normalised * sensitivity, LookArea::kLowest, LookArea::kHighest);
}

}  // namespace

void LookArea::OnBeginDrag(const platform::PointerEvent& event) {
  startPos = event.position;
  isDragging = true;
}

void LookArea::OnDrag(const platform::PointerEvent& event) { pointerData = &event; }

void LookArea::OnEndDrag(const platform::PointerEvent&) {
  MtInput& hub = *MtInput::instance;
  hub.SetMouseX(0);
  hub.SetMouseY(0);
  startPos = {};
  isDragging = false;
  pointerData = nullptr;  // the next drag must not read this one's pointer
}

void LookArea::OnPhysicsStep() {
  if (!isDragging || !pointerData) return;
  MtInput& hub = *MtInput::instance;
  const platform::Vector2 p = pointerData->position;
  direction = startPos - p;
  if (pointerData->movedThisFrame) {
    const platform::Vector2 n = direction.Normalized();
    // A drag from (10, 10) to (13, 14) gives direction (-3, -4) and unit (-0.6, -0.8), which
    // sensitivity 1 stores unchanged.
    hub.SetMouseY(LookValue(direction.y, n.y, lookSensitivity.y));
    hub.SetMouseX(LookValue(direction.x, n.x, lookSensitivity.x));
  } else {
    hub.SetMouseX(0);
    hub.SetMouseY(0);
    startPos = p;
  }
}

}  // namespace ragdash
