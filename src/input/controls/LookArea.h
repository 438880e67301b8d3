#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/math/Vector2.h"
#include "platform/ui/PointerHandler.h"

namespace ragdash {

// A drag surface that turns a finger drag into the hub's look axes: each physics step the unit
// direction from the finger back to the anchor, times `lookSensitivity`, clamped to -1..10. A
// resting finger gives 0 and drags the anchor along.
class LookArea : public platform::Behaviour, public platform::PointerHandler {
 public:
  static constexpr float kLowest = -1;
  static constexpr float kHighest = 10;

  platform::Vector2 lookSensitivity{1, 1};
  platform::Vector2 startPos;
  // The live event of the current drag, kept by the pointer system; null until the first drag
  // notification, and the physics step waits for it.
  const platform::PointerEvent* pointerData = nullptr;
  platform::Vector2 direction;
  bool isDragging = false;

  void OnBeginDrag(const platform::PointerEvent& event) override;
  void OnDrag(const platform::PointerEvent& event) override;
  void OnEndDrag(const platform::PointerEvent& event) override;

  static void Describe(platform::TypeBuilder<LookArea>& t) { t.Field("lookSensitivity", &LookArea::lookSensitivity); }

 protected:
  void OnPhysicsStep() override;
};

}  // namespace ragdash
