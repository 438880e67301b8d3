#include "platform/render/RendererBounds.h"

#include "platform/core/time/Engine.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash::platform {

const std::vector<RendererBounds*>& RendererBounds::AllEnabled(Engine& engine) {
  return engine.Registry<RendererBounds>().Members();
}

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
    for (int i = 0; i < 8; ++i) {
      Vector3 local{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z};
      corners_[i] = t.TransformPoint(center_ + local);
    }
    cornersRevision_ = revision;
    cornersCenter_ = center_;
    cornersSize_ = size_;
  }
  return corners_;
}

}  // namespace ragdash::platform
