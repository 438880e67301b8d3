// The renderer's shadow pass: the casters near the camera drawn into the shadow map from the light.
#include "platform/window/GlRendererImpl.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <vector>

#include "platform/core/scene/SceneObject.h"
#include "platform/window/RenderView.h"

namespace ragdash::platform {
namespace gl {
namespace {

// Texels of the shadow map for the width it covers: at most 7.5 cm each (enough for flat toon
// shadows, and a software renderer's frame budget), a power of two, no more than a phone's GPU
// takes without trouble. A longer shadow distance buys a larger map.
int ShadowMapSize(float coveredWidth) {
  int size = 256;
  while (size < 2048 && static_cast<float>(size) * 0.075f < coveredWidth) size *= 2;
  return size;
}

// An orthographic view along the light, centred on `centre`, covering a square of 2 * radius;
// the centre is snapped to whole texels so shadow edges stay put as the camera moves.
Mat4 LightViewProjection(Vector3 towardsLight, Vector3 centre, float radius, float depthRange, int texels) {
  Vector3 forward = (towardsLight * -1.0f).Normalized();
  Vector3 helper = std::abs(forward.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
  Vector3 right = Vector3::Cross(helper, forward).Normalized();
  Vector3 up = Vector3::Cross(forward, right);
  const float texel = 2 * radius / static_cast<float>(texels);
  float cx = std::round(Vector3::Dot(right, centre) / texel) * texel;
  float cy = std::round(Vector3::Dot(up, centre) / texel) * texel;
  float cz = Vector3::Dot(forward, centre);
  Mat4 m;
  const Vector3 rows[3] = {right, up, forward};
  const float offsets[3] = {cx, cy, cz};
  const float scales[3] = {1 / radius, 1 / radius, 1 / depthRange};
  for (int r = 0; r < 3; ++r) {
    m.At(r, 0) = rows[r].x * scales[r];
    m.At(r, 1) = rows[r].y * scales[r];
    m.At(r, 2) = rows[r].z * scales[r];
    m.At(r, 3) = -offsets[r] * scales[r];
  }
  m.At(3, 3) = 1;
  return m;
}

}  // namespace

}  // namespace gl

using namespace gl;

Mat4 GlRenderer::Impl::DrawShadowMap(const std::vector<MeshRenderer*>& renderers, const RenderView& view) {
  // The map covers a disc ahead of the camera that reaches the shadow distance.
  const float reach = view.shadowDistance;
  Vector3 ahead = view.rotation * Vector3::Forward();
  ahead.y = 0;
  ahead = ahead.Length() > 1e-3f ? ahead.Normalized() : Vector3::Forward();
  const float radius = reach * 0.62f;
  Vector3 centre = view.position + ahead * (reach * 0.42f);
  centre.y = view.groundHeight;
  const int texels = ShadowMapSize(2 * radius);
  const Vector3 towardsLight =
      Vector3{view.lightDirection[0], view.lightDirection[1], view.lightDirection[2]}.Length() > 0
          ? Vector3{view.lightDirection[0], view.lightDirection[1], view.lightDirection[2]}
          : Vector3::Up();
  const float depthRange = radius + 80;
  Mat4 light = LightViewProjection(towardsLight, centre, radius, depthRange, texels);

  shadowMap.Ensure(texels);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowMap.fbo);
  glViewport(0, 0, texels, texels);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glUseProgram(depthProgram);
  glUniformMatrix4fv(glGetUniformLocation(depthProgram, "uLightViewProjection"), 1, GL_FALSE, light.m.data());
  for (MeshRenderer* renderer : renderers) {
    // Flat planes are roads and water: they take shadows but throw none worth the cost.
    if (!renderer->Enabled() || renderer->Mesh() == MeshKind::Plane || renderer->Color().a < 0.5f) continue;
    const Transform& transform = renderer->Object().GetTransform();
    Vector3 size = Vector3::Scale(renderer->Size(), transform.LossyScale());
    Vector3 position = transform.TransformPoint(renderer->Offset());
    Vector3 flat = position - centre;
    flat.y = 0;
    // A shadow falls a little beyond its caster's footprint, by its height and the light's slant.
    if (flat.Length() - size.Length() * 0.5f - std::max(position.y - view.groundHeight, 0.0f) > radius * 1.5f) continue;
    // An outline in texels of several centimetres needs no more than the middle level.
    Place(*renderer, view, 1);
  }
  DrawPlaced(shadowInstanceVbo);
  return light;
}

}  // namespace ragdash::platform
