#include "input/controls/InputButtonKeys.h"

#include "input/controls/IInputButton.h"
#include "platform/core/time/Engine.h"
#include "platform/core/log/Log.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/log/TextFormat.h"
#include "platform/input/InputDevice.h"
#include "ui/UIElement.h"

namespace ragdash {

bool InputButtonKeys::OnLiveScreen() const {
  if (GetEngine().Time().TimeScale() <= 0) return false;
  for (const platform::SceneObject* o = &Object(); o; o = o->Parent())
    if (const auto* element = o->GetBehaviour<UIElement>()) return !element->IsHidden();
  return true;
}

bool InputButtonKeys::Wanted() const {
  const platform::InputDevice* device = GetEngine().Service<platform::InputDevice>();
  if (!device) return false;
  bool pressed = false;
  for (int key : keys) pressed = pressed || device->GetKey(key);
  if (!pressed && stickDirection != platform::Vector2{}) {
    const platform::Vector2 stick = device->Stick();
    const float along = stick.x * stickDirection.x + stick.y * stickDirection.y;
    pressed = along >= stickThreshold * stickDirection.Length();
  }
  // A key held over a pause, a result or a race-over screen drives nothing under it (looked at
  // only while something is pressed: most frames nothing is).
  return pressed && OnLiveScreen();
}

IInputButton* InputButtonKeys::Button() const {
  for (platform::Behaviour* behaviour : Object().Behaviours())
    if (auto* button = dynamic_cast<IInputButton*>(behaviour)) return button;
  return nullptr;
}

void InputButtonKeys::SetHeld(bool held) {
  // Acts on changes only, so a long hold sends a single pointer down.
  if (held == held_) return;
  held_ = held;  // also when there is no button: one error per press, not one per frame
  IInputButton* button = Button();
  if (!button) {
    if (held) platform::Log::ErrorFormat("InputButtonKeys on \"{0}\" has no input button to hold", Object().Name());
    return;
  }
  // The pointer's own path, so the button shows the press too.
  if (held) button->OnPointerDown(event_);
  else button->OnPointerUp(event_);
}

void InputButtonKeys::OnFrame() { SetHeld(Wanted()); }

void InputButtonKeys::OnDisabled() {
  if (held_) SetHeld(false);
}

}  // namespace ragdash
