/*
 * Fits a camera's viewport to a target shape by centring a reduced rectangle on the screen. The
 * first frame finds the camera and fits it; later frames compare the screen size with the last one
 * fitted and refit when it differs. The arithmetic sits in CropFor, which works from its arguments
 * alone.
 */
#include "ui/CameraCrop.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/time/Engine.h"
#include "platform/core/log/Log.h"
#include "platform/core/log/TextFormat.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash {

void CameraCrop::Describe(platform::TypeBuilder<CameraCrop>& t) {
  t.Field("targetAspect", &CameraCrop::targetAspect).Field("maxAspect", &CameraCrop::maxAspect).Method("UpdateCrop", &CameraCrop::UpdateCrop);
}

namespace {
// Equal within about a millionth of the larger value; the tiny floor lets two zeros pass the
// strict less-than.
bool Approximately(float a, float b) {
  return std::abs(b - a) <
         std::max(0.000001f * std::max(std::abs(a), std::abs(b)), 8 * std::numeric_limits<float>::denorm_min());
}
}  // namespace

void CameraCrop::OnFirstFrame() {
  _camera = Object().GetBehaviour<platform::Camera>();
  UpdateCrop();
}

void CameraCrop::OnFrame() {
  const platform::Engine& engine = GetEngine();
  // Only the size is compared: a changed targetAspect or maxAspect waits for the next UpdateCrop.
  if (engine.ScreenWidth() != fittedWidth_ || engine.ScreenHeight() != fittedHeight_) UpdateCrop();
}

platform::ViewportRect CameraCrop::CropFor(float screenWidth, float screenHeight, platform::Vector2 target,
                                           float maxAspect) {
  float s = screenWidth / screenHeight;
  float t = target.x / target.y;
  // A shape that is not a positive number (a zero height, say) cannot be fitted: keep it all.
  if (!std::isfinite(s) || !std::isfinite(t) || s <= 0 || t <= 0) return {0, 0, 1, 1};
  // Widens the target up to the limit. On 2400x1080 (2.22) with a 16:9 target, a limit of 2 gives
  // t = 2; a limit of 0 changes nothing.
  if (std::isfinite(maxAspect) && maxAspect > t && s > t) t = std::min(s, maxAspect);
  if (Approximately(s, t)) return {0, 0, 1, 1};
  if (s > t) {
    // Full height, bars at the sides: s = 2.22 and t = 1.78 give w = 0.8 and x = 0.1.
    float w = t / s;
    return {(1 - w) * 0.5f, 0, w, 1};
  }
  // Full width: a 4:3 screen with a 16:9 target gives h = 0.75 and y = 0.125.
  float h = s / t;
  return {0, (1 - h) * 0.5f, 1, h};
}

void CameraCrop::UpdateCrop() {
  // Once per size, also when it cannot be fitted: one error, not one a frame.
  fittedWidth_ = GetEngine().ScreenWidth();
  fittedHeight_ = GetEngine().ScreenHeight();
  platform::Camera* camera = _camera.Get();
  if (!camera) {
    platform::Log::ErrorFormat("CameraCrop on \"{0}\" has no camera to fit", Object().Name());
    return;
  }
  const platform::Engine& engine = GetEngine();
  float t = targetAspect.x / targetAspect.y;
  if (!std::isfinite(t) || t <= 0)
    platform::Log::ErrorFormat("CameraCrop on \"{0}\": target aspect {1}:{2} is not a shape; keeping the full view",
                               Object().Name(), targetAspect.x, targetAspect.y);
  camera->SetRect(CropFor(static_cast<float>(engine.ScreenWidth()), static_cast<float>(engine.ScreenHeight()), targetAspect,
                          maxAspect));
}

}  // namespace ragdash
