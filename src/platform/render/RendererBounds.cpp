#include "platform/render/RendererBounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/time/Engine.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash::platform {

const std::vector<RendererBounds*>& RendererBounds::AllEnabled(Engine& engine) {
  return engine.Registry<RendererBounds>().Members();
}

std::uint64_t RendererBounds::AllEnabledRevision(Engine& engine) { return engine.Registry<RendererBounds>().Revision(); }

void RendererBounds::OnRegistration(bool joined) {
  auto& registry = GetEngine().Registry<RendererBounds>();
  if (joined) registry.Join(*this);
  else registry.Leave(*this);
}

const Vector3 (&RendererBounds::WorldCorners() const)[8] {
  const Transform& t = GetTransform();
  const std::uint64_t revision = t.PoseRevision();
  if (revision != cornersRevision_ || center_ != cornersCenter_ || size_ != cornersSize_) {
    const Vector3 half = size_ * 0.5f;
    // As TransformPoint does it, with the pose looked up once.
    const Vector3 position = t.Position();
    const Quaternion rotation = t.Rotation();
    const Vector3 scale = t.LossyScale();
    for (int i = 0; i < 8; ++i) {
      Vector3 local{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z};
      corners_[i] = position + rotation * Vector3::Scale(scale, center_ + local);
    }
    sphereCenter_ = (corners_[0] + corners_[7]) * 0.5f;
    float radius = 0;
    for (const Vector3& corner : corners_) radius = std::max(radius, Vector3::Distance(corner, sphereCenter_));
    const float sum = Vector3::Dot(sphereCenter_, Vector3::One()) + radius;
    sphereRadius_ = std::isfinite(sum) ? radius * (1 + 1e-5f) : std::numeric_limits<float>::infinity();
    cornersRevision_ = revision;
    cornersCenter_ = center_;
    cornersSize_ = size_;
  }
  return corners_;
}

}  // namespace ragdash::platform
