/*
 * Keeps a box in local space and works out its world corners and enclosing sphere only when asked,
 * caching each until the pose revision or the box differs. SetBox also raises a shared edit count,
 * and joining or leaving goes through the engine's registry; the visibility pass watches both to
 * know when its own copies are stale.
 */
#include "platform/render/RendererBounds.h"

#include <atomic>
#include <cmath>
#include <limits>

#include "platform/core/scene/BehaviourRegistry.h"
#include "platform/core/time/Engine.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash::platform {
namespace {

// One count for all engines, so an edit in any of them makes every visibility pass take its
// spheres again.
std::atomic<std::uint64_t> g_boxEdits{0};

}  // namespace

void RendererBounds::SetBox(Vector3 center, Vector3 size) {
  center_ = center;
  size_ = size;
  g_boxEdits.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t RendererBounds::BoxEdits() { return g_boxEdits.load(std::memory_order_relaxed); }

const std::vector<RendererBounds*>& RendererBounds::AllEnabled(Engine& engine) {
  return engine.Registry<RendererBounds>().Members();
}

std::uint64_t RendererBounds::AllEnabledRevision(Engine& engine) { return engine.Registry<RendererBounds>().Revision(); }

void RendererBounds::OnRegistration(bool joined) {
  GetEngine().Registry<RendererBounds>().JoinOrLeave(*this, joined);
}

const Vector3 (&RendererBounds::WorldCorners() const)[8] {
  const Transform& t = Object().GetTransform();
  const std::uint64_t revision = t.PoseRevision();
  // SetBox leaves the pose revision alone, so the box is compared too.
  if (revision != cornersRevision_ || center_ != cornersCenter_ || size_ != cornersSize_) {
    const Vector3 half = size_ * 0.5f;
    // As TransformPoint does it, with the pose looked up once.
    const Vector3 position = t.Position();
    const Quaternion rotation = t.Rotation();
    const Vector3 scale = t.LossyScale();
    for (int i = 0; i < 8; ++i) {
      // Each bit of i picks the side on one axis: i = 5 (binary 101) gives +x, -y, +z.
      Vector3 local{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z};
      corners_[i] = position + rotation * Vector3::Scale(scale, center_ + local);
    }
    cornersRevision_ = revision;
    cornersCenter_ = center_;
    cornersSize_ = size_;
  }
  return corners_;
}

const RendererBounds::Sphere& RendererBounds::WorldSphere() const {
  const Transform& t = Object().GetTransform();
  const std::uint64_t revision = t.PoseRevision();
  if (revision != sphereRevision_ || center_ != sphereBoxCenter_ || size_ != sphereBoxSize_) {
    // Every corner lies |scale * half| from the turned middle; the rest covers the corners'
    // rounding, which grows with how far from the origin they are.
    const Vector3 position = t.Position();
    const Vector3 scale = t.LossyScale();
    const Vector3 middle = Vector3::Scale(scale, center_);
    const float reach = Vector3::Scale(scale, size_ * 0.5f).Length();
    sphere_.center = position + t.Rotation() * middle;
    // For a position 1000 from the origin, middle 0 and reach 2, the margin is about 0.01.
    sphere_.radius = reach + 1e-5f * (position.Length() + middle.Length() + reach) + 1e-6f;
    // The sum is not finite if the radius or any coordinate of the centre is not, so one test
    // covers all four.
    if (!std::isfinite(sphere_.radius + Vector3::Dot(sphere_.center, Vector3::One())))
      sphere_.radius = std::numeric_limits<float>::infinity();
    sphereRevision_ = revision;
    sphereBoxCenter_ = center_;
    sphereBoxSize_ = size_;
  }
  return sphere_;
}

}  // namespace ragdash::platform
