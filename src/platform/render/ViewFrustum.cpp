#include "platform/render/ViewFrustum.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time/Engine.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/render/Camera.h"

namespace ragdash::platform {

ViewFrustum ViewFrustum::Of(const Camera& camera, const Engine& engine) {
  ViewFrustum f;
  const Transform& t = camera.Object().GetTransform();
  f.position = t.Position();
  f.rotation = t.Rotation();
  float fov = camera.FieldOfView();
  f.verticalFieldOfView = std::isfinite(fov) ? std::clamp(fov, 5.0f, 170.0f) : 60.0f;
  const ViewportRect& rect = camera.Rect();
  float width = engine.ScreenWidth() * std::max(rect.width, 0.0f);
  float height = engine.ScreenHeight() * std::max(rect.height, 0.0f);
  f.aspect = height > 0 && width > 0 ? width / height : 1.0f;
  f.Prepare();
  return f;
}

void ViewFrustum::Prepare() {
  tanY = std::tan(verticalFieldOfView * 3.14159265f / 360.0f);
  tanX = tanY * aspect;
  toCamera = rotation.Inverse();
}

bool ViewFrustum::MayContain(const Vector3 (&corners)[8]) const {
  Vector3 local[8];
  for (int i = 0; i < 8; ++i) local[i] = toCamera * (corners[i] - position);
  auto allOutside = [&](auto outside) {
    for (const Vector3& p : local)
      if (!outside(p)) return false;
    return true;
  };
  if (allOutside([](Vector3 p) { return p.z < kNearPlane; })) return false;
  if (allOutside([](Vector3 p) { return p.z > kFarPlane; })) return false;
  if (allOutside([&](Vector3 p) { return p.x > p.z * tanX; })) return false;
  if (allOutside([&](Vector3 p) { return p.x < -p.z * tanX; })) return false;
  if (allOutside([&](Vector3 p) { return p.y > p.z * tanY; })) return false;
  if (allOutside([&](Vector3 p) { return p.y < -p.z * tanY; })) return false;
  return true;
}

}  // namespace ragdash::platform
