/*
 * Keeps a value inside an ordered range and mirrors it onto the fill and handle anchors. Pointer
 * input becomes a value in FollowPointer and goes through SetValue, which alone invokes the change
 * list.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/RectTransform.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash::platform {

void Slider::Describe(TypeBuilder<Slider>& t) {
  t.Field("minValue", &Slider::min_)
      .Field("maxValue", &Slider::max_)
      .Field("value", &Slider::value_)
      .Field("interactable", &Slider::interactable_)
      .Field("onValueChanged", &Slider::onValueChanged_)
      .Field("fillRect", &Slider::fill_)
      .Field("handleRect", &Slider::handle_)
      .Method("SetValue", &Slider::SetValue);
}

void Slider::OnCreate() {
  // Scene data may give any numbers: keep the range ordered and the value inside it.
  SetRange(min_, max_);
}

void Slider::ShowValue() {
  // An empty range shows as full, which avoids dividing by zero.
  const float t = max_ > min_ ? (value_ - min_) / (max_ - min_) : 1;
  if (SceneObject* fill = fill_.Get())
    if (RectTransform* rect = fill->GetRectTransform()) {
      // Only the x anchors move; the vertical layout is kept.
      rect->SetAnchorMin({0, rect->AnchorMin().y});
      rect->SetAnchorMax({t, rect->AnchorMax().y});
    }
  if (SceneObject* handle = handle_.Get())
    if (RectTransform* rect = handle->GetRectTransform()) {
      rect->SetAnchorMin({t, rect->AnchorMin().y});
      rect->SetAnchorMax({t, rect->AnchorMax().y});
    }
}

float Slider::Clamp(float value) const {
  // NaN or infinity keeps the current value.
  if (!std::isfinite(value)) return value_;
  return std::clamp(value, min_, max_);
}

void Slider::SetValue(float value) {
  float clamped = Clamp(value);
  // Dragging on past an end clamps to the same value and so notifies nobody.
  if (clamped == value_) return;
  value_ = clamped;
  ShowValue();
  onValueChanged_.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) {
  value_ = Clamp(value);
  ShowValue();
}

void Slider::SetRange(float min, float max) {
  // Bounds are made finite and ordered first, because std::clamp needs a valid range. Listeners
  // are not told if the value moves.
  if (!std::isfinite(min)) min = 0;
  if (!std::isfinite(max)) max = 1;
  if (min > max) std::swap(min, max);
  min_ = min;
  max_ = max;
  value_ = std::isfinite(value_) ? std::clamp(value_, min_, max_) : min_;
  ShowValue();
}

void Slider::FollowPointer(const PointerEvent& event) {
  if (!interactable_) return;
  const RectTransform* rect = Object().GetRectTransform();
  if (!rect) return;
  // The absolute value keeps a mirrored slider's width positive.
  float width = rect->Size().x * std::abs(GetTransform().LossyScale().x);
  if (width <= 0) return;
  float left = rect->WorldPosition().x - width * rect->Pivot().x;
  float t = std::clamp((event.position.x - left) / width, 0.0f, 1.0f);
  // With left 100, width 200 and range 0 to 10, a pointer at x = 150 gives 2.5.
  SetValue(min_ + (max_ - min_) * t);
}

}  // namespace ragdash::platform
