#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace ragdash::platform {

class SceneObject;

// Placement of a scene object relative to its parent: position, rotation and scale. World values
// are composed through the parent chain on request. For an object with a RectTransform the local
// position follows from the rectangle's anchors instead.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}

  SceneObject& Owner() const { return owner_; }

  Vector3 LocalPosition() const;
  void SetLocalPosition(Vector3 position);
  Quaternion LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion rotation) { localRotation_ = rotation.Normalized(); }
  Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 degrees) { localRotation_ = Quaternion::Euler(degrees); }
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vector3 scale) { localScale_ = scale; }

  Vector3 Position() const;
  void SetPosition(Vector3 position);
  Quaternion Rotation() const;
  void SetRotation(Quaternion rotation);
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
  // Scale composed through the parents, ignoring skew.
  Vector3 LossyScale() const;

  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }

  // Between this object's space and the world.
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

 private:
  friend class SceneObject;
  const Transform* ParentTransform() const;

  SceneObject& owner_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::One();
};

}  // namespace ragdash::platform
