#pragma once

#include "platform/core/math/Vector2.h"
#include "platform/core/math/Vector3.h"

namespace ragdash::platform {

class SceneObject;

// Layout of an interface element inside its parent's rectangle (or the screen, for a top-level
// element), in screen pixels with the origin bottom-left and y up. Rotation and scale are the
// object's Transform's. The world position of an element is the position of its pivot.
class RectTransform {
 public:
  explicit RectTransform(SceneObject& owner) : owner_(owner) {}

  Vector2 AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 v) { anchorMin_ = v; }
  Vector2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 v) { anchorMax_ = v; }
  Vector2 Pivot() const { return pivot_; }
  void SetPivot(Vector2 v) { pivot_ = v; }
  Vector2 AnchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vector2 v) { anchoredPosition_ = v; }
  // Size beyond the anchors' span; with equal anchors it is the element's size.
  Vector2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v) { sizeDelta_ = v; }

  // The element's own size in pixels, before scale.
  Vector2 Size() const;
  // Bottom-left corner and size of the element in screen pixels (scale and rotation ignored).
  Vector2 ScreenMin() const;

  Vector3 WorldPosition() const;
  void SetWorldPosition(Vector3 position);

  // Whether the parent object has a rectangle too (else the screen is the parent rectangle).
  bool HasRectParent() const;

 private:
  friend class Transform;
  // Pivot position relative to the parent's pivot (or, at top level, to the screen's corner).
  Vector3 LocalPivotPosition() const;
  void SetLocalPivotPosition(Vector3 position);
  // Parent rectangle: size, and its pivot offset from its bottom-left corner.
  Vector2 ParentSize() const;
  Vector2 ParentPivotOffset() const;
  Vector2 AnchorReference() const;

  SceneObject& owner_;
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_;
  Vector2 sizeDelta_{100, 100};
  float z_ = 0;
};

}  // namespace ragdash::platform
