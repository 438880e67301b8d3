#pragma once

#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/math/Vector2.h"
#include "platform/ui/PointerHandler.h"

namespace ragdash {

class IInputButton;

// Holds the on-screen input button on its own object while one of its keys is held or the
// gamepad's stick is pushed its way, exactly as a finger on it would: a desktop player can steer
// and accelerate at once, and the input hub hears nothing it would not hear from the screen.
// Only while the button's panel is active, so each control scheme keeps its own buttons, its
// screen is shown and the game runs.
class InputButtonKeys : public platform::Behaviour {
 public:
  // Platform key codes (platform/input/KeyCode.h), e.g. 276 and 97 for the left arrow and A.
  std::vector<int> keys;
  // The way the stick holds the button, e.g. (-1, 0) steers left and (0, 1) accelerates;
  // (0, 0) for none.
  platform::Vector2 stickDirection;
  // How far the stick must go that way (0..1).
  float stickThreshold = 0.5f;

  bool Held() const { return held_; }

  static void Describe(platform::TypeBuilder<InputButtonKeys>& t) {
    t.Field("keys", &InputButtonKeys::keys)
        .Field("stickDirection", &InputButtonKeys::stickDirection)
        .Field("stickThreshold", &InputButtonKeys::stickThreshold);
  }

 protected:
  void OnFrame() override;
  // A button left held by a key that is no longer read would hold its axis for good.
  void OnDisabled() override;

 private:
  bool Wanted() const;
  bool OnLiveScreen() const;
  IInputButton* Button() const;
  void SetHeld(bool held);

  bool held_ = false;
  platform::PointerEvent event_;
};

}  // namespace ragdash
