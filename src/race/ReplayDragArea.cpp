/*
 * Passes drag deltas to the replay's orbit, and stops playback on a release over the area without
 * a drag.
 */
#include "race/ReplayDragArea.h"

#include "race/CrashReplay.h"

namespace ragdash {

void ReplayDragArea::OnDrag(const platform::PointerEvent& event) {
  dragged_ = true;
  if (replay) replay->OrbitBy(event.delta.x, event.delta.y);
}

void ReplayDragArea::OnPointerUp(const platform::PointerEvent& event) {
  if (event.releasedOver && !dragged_ && replay) replay->StopPlayback();
  dragged_ = false;
}

}  // namespace ragdash
