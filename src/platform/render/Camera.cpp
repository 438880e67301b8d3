/*
 * Finds the main camera among the enabled ones, which join and leave the engine's registry through
 * OnRegistration, and keeps viewport rectangles inside the unit square.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/BehaviourRegistry.h"
#include "platform/core/time/Engine.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash::platform {

void Camera::Describe(TypeBuilder<Camera>& t) {
  t.Field("rect", &Camera::rect_).Field("backgroundColor", &Camera::background_).Field("fieldOfView",
                                                                                       &Camera::fieldOfView_);
}

Camera* Camera::Main(Engine& engine) {
  // The loaded scene's camera before one kept across loads.
  Camera* kept = nullptr;
  for (Camera* camera : AllEnabled(engine)) {
    if (!camera->Object().CompareTag(kMainCameraTag)) continue;
    if (&camera->Object().GetScene() != &engine.PersistentScene()) return camera;
    if (!kept) kept = camera;
  }
  return kept;
}

const std::vector<Camera*>& Camera::AllEnabled(Engine& engine) { return engine.Registry<Camera>().Members(); }

void Camera::OnRegistration(bool joined) {
  GetEngine().Registry<Camera>().JoinOrLeave(*this, joined);
}

void Camera::SetRect(ViewportRect rect) {
  // Infinities and NaN take the fallback, because std::clamp would let NaN through.
  auto unit = [](float v, float fallback) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : fallback; };
  float x0 = unit(rect.x, 0), y0 = unit(rect.y, 0);
  // Clamping the far edge rather than the size trims what hangs outside: x -0.25 with width 0.5
  // gives edges 0 and 0.25, so width 0.25.
  float x1 = unit(rect.x + rect.width, 1), y1 = unit(rect.y + rect.height, 1);
  // A negative size collapses to zero.
  rect_ = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace ragdash::platform
