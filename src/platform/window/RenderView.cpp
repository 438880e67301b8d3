/*
 * Gathers what a frame needs from the main camera, the active quality profile and the global
 * shader values into one plain value. Without a main camera, or without a light vector, the
 * defaults from the header stand for those fields. The fields hold copies, so later changes to the
 * camera or profile show only in the next call's result.
 */
#include "platform/window/RenderView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time/Engine.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/ShaderGlobals.h"
#include "platform/render/ViewFrustum.h"
#include "platform/window/SkyGradient.h"

namespace ragdash::platform {

RenderView RenderView::Of(Engine& engine) {
  RenderView view;
  if (Camera* camera = Camera::Main(engine)) {
    const Transform& transform = camera->Object().GetTransform();
    view.position = transform.Position();
    view.rotation = transform.Rotation();
    // A NaN or infinite angle keeps the default of 60, as clamp would let NaN through. A finite
    // 200 becomes 170, and 0 becomes 5.
    if (std::isfinite(camera->FieldOfView())) view.fieldOfView = std::clamp(camera->FieldOfView(), 5.0f, 170.0f);
    view.background = camera->BackgroundColor();
    if (auto* sky = camera->Object().GetBehaviour<SkyGradient>(); sky && sky->Enabled()) {
      view.skyGradient = true;
      view.zenith = sky->ZenithColor();
    }
    const ViewportRect& rect = camera->Rect();
    view.viewport = {rect.x, rect.y, rect.width, rect.height};
  }
  // The planes the visibility notifications use. The quality's draw distance only shortens what
  // is drawn, so the game's rules (which hear visibility) play the same at every quality.
  view.nearPlane = ViewFrustum::kNearPlane;
  view.farPlane = ViewFrustum::kFarPlane;
  const RenderQualityProfile& profile = RenderQuality::Of(engine).Active();
  view.resolutionScale = profile.renderScale;
  view.antiAliasing = profile.antiAliasing;
  view.drawDistance = profile.drawDistance;
  // A profile with shadows on but a distance of 0 counts as having none.
  view.shadows = profile.shadows && profile.shadowDistance > 0;
  view.shadowDistance = profile.shadowDistance;
  if (auto light = ShaderGlobals::Of(engine).GetVector("_LightDir"))
    view.lightDirection = {light->x, light->y, light->z, light->w};
  return view;
}

}  // namespace ragdash::platform
