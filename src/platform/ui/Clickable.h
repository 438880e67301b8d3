#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/time/CallbackList.h"
#include "platform/ui/PointerHandler.h"

namespace ragdash::platform {

// A clickable control: a press and release over it invokes its click list (the scene-authored
// calls first, then listeners added in code), when it is interactable.
class Clickable : public Behaviour, public PointerHandler {
 public:
  CallbackList& OnClick() { return onClick_; }
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }
  // What a tap does; the pointer system and tests call it.
  void Click() {
    if (interactable_ && IsActiveAndEnabled()) onClick_.Invoke();
  }

  void OnPointerDown(const PointerEvent&) override { pressed_ = true; }
  // A click is a press and a release over the control.
  void OnPointerUp(const PointerEvent& event) override {
    if (!pressed_) return;
    pressed_ = false;
    if (event.releasedOver) Click();
  }

  static void Describe(TypeBuilder<Clickable>& t);

 private:
  CallbackList onClick_;
  bool interactable_ = true;
  bool pressed_ = false;
};

}  // namespace ragdash::platform
