#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/CallbackList.h"
#include "platform/ui/PointerHandler.h"

namespace ragdash::platform {

// A horizontal slider: a value between a minimum and a maximum. A change of value invokes the
// value-changed list with the new value (a float), authored calls first. Pressing or dragging
// on it sets the value from the pointer's position across its rectangle. It shows its value on
// two optional children: the fill, stretched from the left edge to the value, and the handle,
// standing at the value.
class Slider : public Behaviour, public PointerHandler {
 public:
  float Value() const { return value_; }
  // Clamped to [min, max]; invokes the list when the value changes.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  float MinValue() const { return min_; }
  float MaxValue() const { return max_; }
  // A range given upside down is put right; the value is clamped into the new range.
  void SetRange(float min, float max);
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }
  CallbackList& OnValueChanged() { return onValueChanged_; }
  // Children with rectangle transforms that show the value (see above); either may be none.
  void SetFillAndHandle(SceneObject* fill, SceneObject* handle) {
    fill_ = fill;
    handle_ = handle;
    ShowValue();
  }

  void OnPointerDown(const PointerEvent& event) override { FollowPointer(event); }
  void OnDrag(const PointerEvent& event) override { FollowPointer(event); }

  static void Describe(TypeBuilder<Slider>& t);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override { ShowValue(); }

 private:
  float Clamp(float value) const;
  void FollowPointer(const PointerEvent& event);
  void ShowValue();

  float min_ = 0;
  float max_ = 1;
  float value_ = 0;
  bool interactable_ = true;
  CallbackList onValueChanged_;
  Ref<SceneObject> fill_;
  Ref<SceneObject> handle_;
};

}  // namespace ragdash::platform
