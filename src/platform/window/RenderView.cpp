#include "platform/window/RenderView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/ShaderGlobals.h"
#include "platform/render/ViewFrustum.h"

namespace ragdash::platform {
namespace {

// The profile's draw distance once profiles carry one; a template so the check compiles either way.
template <typename Profile>
float DrawDistanceOf(const Profile& profile) {
  if constexpr (requires { profile.drawDistance; }) {
    if (profile.drawDistance > 0) return profile.drawDistance;
  }
  return 600;
}

}  // namespace

RenderView RenderView::Of(Engine& engine) {
  RenderView view;
  if (Camera* camera = Camera::Main()) {
    const Transform& transform = camera->Object().GetTransform();
    view.position = transform.Position();
    view.rotation = transform.Rotation();
    if (std::isfinite(camera->FieldOfView())) view.fieldOfView = std::clamp(camera->FieldOfView(), 5.0f, 170.0f);
    view.background = camera->BackgroundColor();
    const ViewportRect& rect = camera->Rect();
    view.viewport = {rect.x, rect.y, rect.width, rect.height};
  }
  // The same planes the visibility notifications use, so what is drawn is what counts as seen.
  view.nearPlane = ViewFrustum::kNearPlane;
  view.farPlane = ViewFrustum::kFarPlane;
  const RenderQualityProfile& profile = RenderQuality::Of(engine).Active();
  view.resolutionScale = profile.renderScale;
  view.antiAliasing = profile.antiAliasing;
  view.drawDistance = DrawDistanceOf(profile);
  if (auto light = ShaderGlobals::Of(engine).GetVector("_LightDir"))
    view.lightDirection = {light->x, light->y, light->z, light->w};
  return view;
}

}  // namespace ragdash::platform
