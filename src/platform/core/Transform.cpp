/*
 * Computes world placement by walking up the parents on each call, with nothing cached, and turns
 * world values back into local ones for the setters. A point is scaled, then rotated, then moved;
 * the inverse undoes these steps in reverse order. An object with a rectangle takes its position
 * from that rather than from the local field.
 */
#include "platform/core/Transform.h"

#include "platform/core/RectTransform.h"
#include "platform/core/SceneObject.h"

namespace ragdash::platform {
namespace {

Vector3 DivideSafe(Vector3 v, Vector3 s) {
  // An axis with scale 0 cannot be undone, so it yields 0 instead of infinity or NaN.
  auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

}  // namespace

const Transform* Transform::ParentTransform() const {
  SceneObject* parent = owner_.Parent();
  return parent ? &parent->GetTransform() : nullptr;
}

Vector3 Transform::LocalPosition() const {
  if (const RectTransform* rect = owner_.GetRectTransform()) return rect->LocalPivotPosition();
  return localPosition_;
}

void Transform::SetLocalPosition(Vector3 position) {
  if (RectTransform* rect = owner_.GetRectTransform()) {
    rect->SetLocalPivotPosition(position);
    return;
  }
  localPosition_ = position;
}

Vector3 Transform::Position() const {
  if (const RectTransform* rect = owner_.GetRectTransform(); rect && !rect->HasRectParent()) {
    return rect->LocalPivotPosition();  // a top-level rectangle lives in screen pixels
  }
  const Transform* parent = ParentTransform();
  return parent ? parent->TransformPoint(LocalPosition()) : LocalPosition();
}

void Transform::SetPosition(Vector3 position) {
  // Must match the test in Position(): if only one of them skipped the parent, a position set here
  // would not read back the same.
  if (const RectTransform* rect = owner_.GetRectTransform(); rect && !rect->HasRectParent()) {
    SetLocalPosition(position);
    return;
  }
  const Transform* parent = ParentTransform();
  SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
}

Quaternion Transform::Rotation() const {
  const Transform* parent = ParentTransform();
  return parent ? parent->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion rotation) {
  const Transform* parent = ParentTransform();
  // World rotation is parent * local, so local is inverse(parent) * world; quaternion products do
  // not commute, so the order matters. Normalising keeps rounding errors from building up.
  localRotation_ = (parent ? parent->Rotation().Inverse() * rotation : rotation).Normalized();
}

Vector3 Transform::LossyScale() const {
  const Transform* parent = ParentTransform();
  return parent ? Vector3::Scale(parent->LossyScale(), localScale_) : localScale_;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  // With position 10, no rotation and scale 2, local 3 maps to 10 + 2 * 3 = 16, and
  // InverseTransformPoint returns (16 - 10) / 2 = 3.
  return Position() + Rotation() * Vector3::Scale(LossyScale(), local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  return DivideSafe(Rotation().Inverse() * (world - Position()), LossyScale());
}

}  // namespace ragdash::platform
