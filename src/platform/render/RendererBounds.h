#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/math/Vector3.h"

namespace ragdash::platform {

// The box a drawn object fills, in its object's local space. The visibility system tests it
// against every camera's view each frame and tells the behaviours on the object when it becomes
// visible to some camera (OnVisible) or to none (OnInvisible); the first test reports either.
// An object with several bounds (a mesh renderer is one too) is visible while any of them is and
// hears each change once.
class RendererBounds : public Behaviour {
 public:
  Vector3 Center() const { return center_; }
  Vector3 Size() const { return size_; }
  void SetBox(Vector3 center, Vector3 size);
  // As of the last visibility pass; false before the first.
  bool IsVisible() const { return visible_; }
  // The enabled bounds on active objects, in the order they were enabled.
  static const std::vector<RendererBounds*>& AllEnabled(Engine& engine);
  // Changes whenever that list does.
  static std::uint64_t AllEnabledRevision(Engine& engine);
  // Counts every SetBox of any bounds, so that the visibility pass can keep the spheres of boxes
  // that neither moved nor changed.
  static std::uint64_t BoxEdits();
  // Adds to `target` a copy of what this draws at `opacity` times its own (a ghost's look);
  // bounds that draw nothing of their own add nothing.
  virtual void CopyLookOnto(SceneObject& /*target*/, float /*opacity*/) const {}

  static void Describe(TypeBuilder<RendererBounds>& t) {
    t.Field("center", &RendererBounds::center_).Field("size", &RendererBounds::size_);
  }

 protected:
  void OnDisabled() override { known_ = false; }
  void OnRegistration(bool joined) override;
  // The box's fields for a subclass's Describe; once the object is in a scene the box changes
  // through SetBox only.
  static Vector3 RendererBounds::*CenterField() { return &RendererBounds::center_; }
  static Vector3 RendererBounds::*SizeField() { return &RendererBounds::size_; }

 private:
  Vector3 center_;
  Vector3 size_ = Vector3::One();

  friend class VisibilitySystem;
  // The box's eight corners in the world, kept while the pose and the box stay as they were.
  const Vector3 (&WorldCorners() const)[8];
  // A sphere that holds those corners, kept the same way (infinite when the pose is not finite).
  struct Sphere {
    Vector3 center;
    float radius = 0;
  };
  const Sphere& WorldSphere() const;

  mutable Vector3 corners_[8];
  mutable std::uint64_t cornersRevision_ = 0;
  mutable Vector3 cornersCenter_;
  mutable Vector3 cornersSize_;
  mutable Sphere sphere_;
  mutable std::uint64_t sphereRevision_ = 0;
  mutable Vector3 sphereBoxCenter_;
  mutable Vector3 sphereBoxSize_;
  bool visible_ = false;
  // Whether this box took part in the last pass, and what its object was last told then.
  bool known_ = false;
  bool objectVisible_ = false;
};

}  // namespace ragdash::platform
