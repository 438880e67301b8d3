/*
 * Builds a camera's view pyramid and tests boxes against it. Of gathers the pose, angle and
 * aspect, and Prepare turns them into tangents and six world-space planes that the tests read.
 * Spheres are classified first because that is cheap; the eight corners are turned into camera
 * space only when the sphere lies near a plane.
 */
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
  // A viewport without area would divide by zero or give a zero aspect, so it counts as square.
  f.aspect = height > 0 && width > 0 ? width / height : 1.0f;
  // Must come last, since it reads the fields set above; changing them later needs another
  // Prepare.
  f.Prepare();
  return f;
}

void ViewFrustum::Prepare() {
  // Dividing by 360 halves the angle while converting it to radians: 60 degrees gives tan 30,
  // about 0.577.
  tanY = std::tan(verticalFieldOfView * 3.14159265f / 360.0f);
  tanX = tanY * aspect;
  toCamera = rotation.Inverse();
  // The rows of the (linear) turn into camera space.
  const Vector3 cx = toCamera * Vector3::Right(), cy = toCamera * Vector3::Up(), cz = toCamera * Vector3::Forward();
  // The turned axes are the matrix's columns, so taking like components gives its rows; rowZ
  // dotted with an offset is then its camera-space depth.
  const Vector3 rowX{cx.x, cy.x, cz.x}, rowY{cx.y, cy.y, cz.y}, rowZ{cx.z, cy.z, cz.z};
  auto plane = [](Vector3 gradient, float offset) { return Plane{gradient, offset, gradient.Length()}; };
  planes_[0] = plane(-rowZ, kNearPlane);
  planes_[1] = plane(rowZ, -kFarPlane);
  // Positive means outside: with tanX = 1, a point at x = 3, z = 2 gives 3 - 2 = 1, beyond the
  // right side.
  planes_[2] = plane(rowX - rowZ * tanX, 0);
  planes_[3] = plane(-rowX - rowZ * tanX, 0);
  planes_[4] = plane(rowY - rowZ * tanY, 0);
  planes_[5] = plane(-rowY - rowZ * tanY, 0);
}

ViewFrustum::Sphere ViewFrustum::Classify(Vector3 sphereCenter, float sphereRadius, unsigned planes,
                                          unsigned* near) const {
  const Vector3 d = sphereCenter - position;
  // NaN anywhere fails every comparison and leaves the answer to the corners. The distance is
  // over-estimated by its axes' sum, which needs no square root.
  const float slack = 1e-4f * (std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z) + sphereRadius) + 1e-4f;
  unsigned across = 0;
  for (unsigned i = 0; i < 6; ++i) {
    if (!(planes & (1u << i))) continue;
    const Plane& p = planes_[i];
    const float outside = Vector3::Dot(p.gradient, d) + p.offset;
    // The side gradients are not unit vectors, so the radius is scaled by their length instead of
    // normalising the distance.
    const float reach = p.length * (sphereRadius + slack);
    if (outside - reach > 0) return Sphere::Outside;
    // Negated so that a NaN marks the plane as near rather than passing as inside.
    if (!(outside + reach < 0)) across |= 1u << i;
  }
  if (near) *near = across;
  return across == 0 ? Sphere::Inside : Sphere::NearAPlane;
}

bool ViewFrustum::MayContain(const Vector3 (&corners)[8], Vector3 sphereCenter, float sphereRadius) const {
  switch (Classify(sphereCenter, sphereRadius)) {
    case Sphere::Inside: return true;
    case Sphere::Outside: return false;
    case Sphere::NearAPlane: break;
  }
  return MayContain(corners);
}

bool ViewFrustum::MayContain(const Vector3 (&corners)[8]) const {
  Vector3 local[8];
  for (int i = 0; i < 8; ++i) local[i] = toCamera * (corners[i] - position);
  auto allOutside = [&](auto outside) {
    for (const Vector3& p : local)
      if (!outside(p)) return false;
    return true;
  };
  // All eight corners must be beyond the same plane to reject the box. A NaN corner fails each
  // comparison, so such a box counts as visible.
  if (allOutside([](Vector3 p) { return p.z < kNearPlane; })) return false;
  if (allOutside([](Vector3 p) { return p.z > kFarPlane; })) return false;
  if (allOutside([&](Vector3 p) { return p.x > p.z * tanX; })) return false;
  if (allOutside([&](Vector3 p) { return p.x < -p.z * tanX; })) return false;
  if (allOutside([&](Vector3 p) { return p.y > p.z * tanY; })) return false;
  if (allOutside([&](Vector3 p) { return p.y < -p.z * tanY; })) return false;
  return true;
}

}  // namespace ragdash::platform
