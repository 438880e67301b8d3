/*
 * Works out an element's rectangle on demand from its anchors, pivot and size delta. Nothing is
 * cached here: a size query climbs the parent rectangles until a parent has none, and the screen
 * size is used there.
 */
#include "platform/core/scene/RectTransform.h"

#include "platform/core/time/Engine.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash::platform {

bool RectTransform::HasRectParent() const {
  SceneObject* parent = owner_.Parent();
  return parent && parent->GetRectTransform();
}

Vector2 RectTransform::ParentSize() const {
  if (HasRectParent()) return owner_.Parent()->GetRectTransform()->Size();
  const Engine& engine = owner_.GetEngine();
  return {static_cast<float>(engine.ScreenWidth()), static_cast<float>(engine.ScreenHeight())};
}

Vector2 RectTransform::ParentPivotOffset() const {
  if (!HasRectParent()) return {};
  const RectTransform* parent = owner_.Parent()->GetRectTransform();
  return Vector2::Scale(parent->Size(), parent->Pivot());
}

Vector2 RectTransform::Size() const {
  // With anchors at 0 and 1, a parent 800 wide and a size delta of -20, the width is 1 * 800 - 20
  // = 780.
  return Vector2::Scale(anchorMax_ - anchorMin_, ParentSize()) + sizeDelta_;
}

Vector2 RectTransform::AnchorReference() const {
  // The point between the anchors that the pivot is placed from, from the parent's corner.
  Vector2 anchor{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
            anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
  return Vector2::Scale(anchor, ParentSize());
}

Vector3 RectTransform::LocalPivotPosition() const {
  // The anchor point counts from the parent's corner, so the parent's pivot offset is taken off:
  // centred in an 800 wide parent, 400 + 10 - 400 = 10.
  Vector2 p = AnchorReference() + anchoredPosition_ - ParentPivotOffset();
  return {p.x, p.y, z_};
}

void RectTransform::SetLocalPivotPosition(Vector3 position) {
  Vector2 p{position.x, position.y};
  // LocalPivotPosition solved for the anchored position; anchors, pivot and size stay as they are.
  anchoredPosition_ = p + ParentPivotOffset() - AnchorReference();
  z_ = position.z;
}

Vector2 RectTransform::ScreenMin() const {
  Vector3 world = WorldPosition();
  return Vector2{world.x, world.y} - Vector2::Scale(Size(), pivot_);
}

Vector3 RectTransform::WorldPosition() const { return owner_.GetTransform().Position(); }

void RectTransform::SetWorldPosition(Vector3 position) { owner_.GetTransform().SetPosition(position); }

}  // namespace ragdash::platform
