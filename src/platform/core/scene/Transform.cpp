#include "platform/core/scene/Transform.h"

#include <atomic>

#include "platform/core/scene/RectTransform.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash::platform {
namespace {

// Revisions are never reused, so a kept revision names one pose of one transform.
std::atomic<std::uint64_t> g_poseRevisions{0};
std::atomic<std::uint64_t> g_sceneChanges{0};
std::atomic<std::uint64_t> g_parentChanges{0};

// Taken from the shared count in blocks, so that composing a pose costs no shared atomic step
// while no revision is ever handed out twice (nor 0, which means "never").
std::uint64_t NextPoseRevision() {
  constexpr std::uint64_t kBlock = 1024;
  thread_local std::uint64_t next = 0, end = 0;
  if (next == end) {
    next = g_poseRevisions.fetch_add(kBlock, std::memory_order_relaxed) + 1;
    end = next + kBlock;
  }
  return next++;
}

Vector3 DivideSafe(Vector3 v, Vector3 s) {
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
  Invalidate();
}

void Transform::LookUpLinks() const {
  up_ = ParentTransform();
  rect_ = owner_.GetRectTransform();
  linksKnown_ = true;
}

const Transform::Pose& Transform::Compose() const {
  const Transform* parent = Above();
  const RectTransform* rect = rect_;
  // Each value composed exactly as the parent's TransformPoint, Rotation and scale would.
  if (!parent) {
    world_.position = rect ? rect->LocalPivotPosition() : localPosition_;
    world_.rotation = localRotation_;
    world_.scale = localScale_;
  } else {
    const Pose& up = parent->World();
    world_.position = rect && !rect->HasRectParent()
                          ? rect->LocalPivotPosition()  // a top-level rectangle lives in screen pixels
                          : up.position + up.rotation * Vector3::Scale(up.scale, rect ? rect->LocalPivotPosition() : localPosition_);
    world_.rotation = up.rotation * localRotation_;
    world_.scale = Vector3::Scale(up.scale, localScale_);
  }
  world_.revision = NextPoseRevision();
  // A rectangle moves with its parent's size and the screen's, which do not tell it.
  worldKept_ = !rect && (!parent || parent->worldKept_);
  if (worldKept_ && parent) parent->keptBelow_ = true;
  return world_;
}

std::uint64_t Transform::SceneChanges() { return g_sceneChanges.load(std::memory_order_relaxed); }

void Transform::CountSceneChange() { g_sceneChanges.fetch_add(1, std::memory_order_relaxed); }

std::uint64_t Transform::ParentChanges() { return g_parentChanges.load(std::memory_order_relaxed); }

void Transform::CountParentChange() { g_parentChanges.fetch_add(1, std::memory_order_relaxed); }

void Transform::Invalidate() {
  CountSceneChange();
  const Transform* top = this;
  while (const Transform* above = top->Above()) top = above;
  ++const_cast<Transform*>(top)->changesBelow_;
  InvalidateBelow();
}

void Transform::InvalidateBelow() {
  if (!worldKept_) return;  // nothing below is kept either
  worldKept_ = false;
  // A position set right after a rotation finds the children dropped already.
  if (!keptBelow_) return;
  keptBelow_ = false;
  for (std::size_t i = 0, n = owner_.ChildCount(); i < n; ++i) owner_.Child(i)->GetTransform().InvalidateBelow();
}

void Transform::SetPosition(Vector3 position) {
  if (const RectTransform* rect = owner_.GetRectTransform(); rect && !rect->HasRectParent()) {
    SetLocalPosition(position);
    return;
  }
  const Transform* parent = ParentTransform();
  SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(Quaternion rotation) {
  const Transform* parent = ParentTransform();
  localRotation_ = (parent ? parent->Rotation().Inverse() * rotation : rotation).Normalized();
  Invalidate();
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  return Position() + Rotation() * Vector3::Scale(LossyScale(), local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  return DivideSafe(Rotation().Inverse() * (world - Position()), LossyScale());
}

}  // namespace ragdash::platform
