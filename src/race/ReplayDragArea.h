#pragma once

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/ui/PointerHandler.h"

namespace ragdash {

class CrashReplay;

// The replay's screen behind its controls: a drag turns the free orbit camera round the driver,
// a tap (no drag) ends the replay.
class ReplayDragArea : public platform::Behaviour, public platform::PointerHandler {
 public:
  platform::Ref<CrashReplay> replay;

  void OnPointerDown(const platform::PointerEvent&) override { dragged_ = false; }
  void OnBeginDrag(const platform::PointerEvent&) override { dragged_ = true; }
  void OnDrag(const platform::PointerEvent& event) override;
  void OnPointerUp(const platform::PointerEvent& event) override;

  static void Describe(platform::TypeBuilder<ReplayDragArea>& t) { t.Field("replay", &ReplayDragArea::replay); }

 private:
  bool dragged_ = false;
};

}  // namespace ragdash
