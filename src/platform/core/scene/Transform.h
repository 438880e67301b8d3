#pragma once

#include <cstdint>

#include "platform/core/math/Quaternion.h"
#include "platform/core/math/Vector3.h"

namespace ragdash::platform {

class RectTransform;
class SceneObject;

// Placement of a scene object relative to its parent: position, rotation and scale. World values
// are composed through the parent chain once and kept until this transform or one above it
// changes. For an object with a RectTransform the local position follows from the rectangle's
// anchors and the screen, so interface elements and what hangs below them are composed afresh.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}

  SceneObject& Owner() const { return owner_; }

  Vector3 LocalPosition() const;
  void SetLocalPosition(Vector3 position);
  Quaternion LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion rotation) {
    localRotation_ = rotation.Normalized();
    Invalidate();
  }
  Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 degrees) {
    localRotation_ = Quaternion::Euler(degrees);
    Invalidate();
  }
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vector3 scale) {
    localScale_ = scale;
    Invalidate();
  }

  Vector3 Position() const { return World().position; }
  void SetPosition(Vector3 position);
  Quaternion Rotation() const { return World().rotation; }
  void SetRotation(Quaternion rotation);
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
  // Scale composed through the parents, ignoring skew.
  Vector3 LossyScale() const { return World().scale; }

  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }

  // Changes whenever the world pose may have changed, so that values derived from it can be kept.
  std::uint64_t PoseRevision() const { return World().revision; }

  // Counts every change of a placement, parent or layer of any object, so that a system that
  // mirrors placements elsewhere can tell that nothing moved since it last looked.
  static std::uint64_t SceneChanges();
  static void CountSceneChange();
  // Counts the placement changes at or below this object while it is the top of its hierarchy
  // (a child's count says nothing), so that a pass over many objects under one top can tell
  // at a glance that none of them moved. Moving an object under another parent is counted by
  // ParentChanges instead: after it, which top an object hangs under must be looked up again.
  std::uint64_t ChangesBelow() const { return changesBelow_; }
  static std::uint64_t ParentChanges();
  static void CountParentChange();
  // Whether the pose read last stays kept until a change above or at it (never under a
  // rectangle, whose place follows the screen), so that ChangesBelow tells when it moves.
  bool PoseKept() const { return worldKept_; }

  // Between this object's space and the world.
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

 private:
  friend class SceneObject;
  struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::One();
    std::uint64_t revision = 0;
  };
  const Transform* ParentTransform() const;
  // The parent's transform and this object's rectangle, looked up once until either changes
  // (SceneObject tells: a new parent, a rectangle added), so that composing reads no more than
  // the transforms themselves.
  const Transform* Above() const {
    if (!linksKnown_) LookUpLinks();
    return up_;
  }
  void LookUpLinks() const;
  void Relinked() { linksKnown_ = false; }
  // The world pose, composed now unless kept from before (inline: most calls find it kept).
  const Pose& World() const { return worldKept_ ? world_ : Compose(); }
  const Pose& Compose() const;
  // Drops the kept world pose of this transform and everything below it.
  void Invalidate();
  void InvalidateBelow();

  SceneObject& owner_;
  mutable const Transform* up_ = nullptr;
  mutable const RectTransform* rect_ = nullptr;
  mutable bool linksKnown_ = false;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::One();
  mutable Pose world_;
  // Set while world_ is up to date; a kept pose below implies one kept above.
  mutable bool worldKept_ = false;
  // Set when a child keeps a pose composed on this one's, so that dropping this pose walks the
  // children only when one of them has something to drop.
  mutable bool keptBelow_ = false;
  std::uint64_t changesBelow_ = 0;
};

}  // namespace ragdash::platform
