/*
 * Turns events that arrive between frames into one steady reading per frame. Key events wait in a
 * queue and pointer motion adds up until OnFrameStart applies them in order and then steps the
 * axes. Overrides bypass this: GetAxis looks at them first, so they hide the computed axis until
 * cleared.
 */
#include "platform/input/InputState.h"

#include "platform/core/time/Engine.h"

namespace ragdash::platform {

void InputState::KeyPressed(int keyCode) { queued_.push_back({keyCode, true}); }

void InputState::KeyReleased(int keyCode) { queued_.push_back({keyCode, false}); }

void InputState::SetStick(Vector2 stick) { stick_ = stick; }

void InputState::AddPointerMotion(Vector2 delta) { pendingMotion_ += delta; }

void InputState::SetAxisOverride(std::string axisName, float value) { overrides_[std::move(axisName)] = value; }

void InputState::ClearAxisOverride(std::string_view axisName) {
  if (auto it = overrides_.find(axisName); it != overrides_.end()) overrides_.erase(it);
}

float InputState::GetAxis(std::string_view axisName) const {
  if (auto it = overrides_.find(axisName); it != overrides_.end()) return it->second;
  return axes_.Value(axisName);
}

void InputState::OnFrameStart(Engine& engine) {
  downThisFrame_.clear();
  for (const KeyEvent& event : queued_) {
    if (event.down) {
      // A repeated press of a held key inserts nothing and so does not count as going down again,
      // but a release followed by a press in one frame does.
      if (held_.insert(event.keyCode).second) downThisFrame_.insert(event.keyCode);
    } else {
      held_.erase(event.keyCode);
    }
  }
  queued_.clear();
  // Keys released within the frame still steer for it, as a quick tap should.
  std::set<int> heldThisFrame = held_;
  heldThisFrame.insert(downThisFrame_.begin(), downThisFrame_.end());
  axes_.Update(engine.Time().UnscaledDeltaTime(), [&](int code) { return heldThisFrame.contains(code); }, stick_,
               pendingMotion_);
  // Motion belongs to one frame and would be counted again if kept, while the stick is a position
  // and holds until the next report.
  pendingMotion_ = {};
}

}  // namespace ragdash::platform
