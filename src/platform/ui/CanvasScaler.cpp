/*
 * Fits a canvas rectangle to the screen on creation and again every late frame, so a resized
 * window is followed. Apply picks the covered area, derives a scale from it, then writes both to
 * the rectangle.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/time/Engine.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash::platform {

void CanvasScaler::Describe(TypeBuilder<CanvasScaler>& t) {
  t.Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Field("maxAspect", &CanvasScaler::maxAspect)
      .Field("expand", &CanvasScaler::expand);
}

float CanvasScaler::ScaleFor(Vector2 screen, Vector2 reference, float match) {
  // The logarithms below need positive ratios.
  if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
  match = std::clamp(match, 0.0f, 1.0f);
  float logWidth = std::log2(screen.x / reference.x);
  float logHeight = std::log2(screen.y / reference.y);
  // A 3840x1080 screen against 1920x1080 gives logs 1 and 0; a match of 0.5 yields 2^0.5, about
  // 1.41.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

void CanvasScaler::AreaFor(Vector2 screen, float maxAspect, Vector2& min, Vector2& size) {
  min = {0, 0};
  size = screen;
  if (!(maxAspect > 0) || !std::isfinite(maxAspect) || screen.y <= 0) return;
  const float width = screen.y * maxAspect;
  if (screen.x <= width) return;
  // With a maximum aspect of 2, a 2400x1080 screen gets a width of 2160 and starts at x = 120.
  min = {(screen.x - width) * 0.5f, 0};
  size = {width, screen.y};
}

void CanvasScaler::Apply() {
  RectTransform* rect = Object().GetRectTransform();
  if (!rect) rect = &Object().AddRectTransform();
  Vector2 screen{static_cast<float>(GetEngine().ScreenWidth()), static_cast<float>(GetEngine().ScreenHeight())};
  Vector2 min, area;
  AreaFor(screen, maxAspect, min, area);
  float scale = ScaleFor(area, referenceResolution, matchWidthOrHeight);
  if (expand && referenceResolution.x > 0 && referenceResolution.y > 0 && area.x > 0 && area.y > 0)
    scale = std::min(area.x / referenceResolution.x, area.y / referenceResolution.y);
  // With anchors and pivot at zero, the anchored position is the bottom-left corner.
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({0, 0});
  rect->SetPivot({0, 0});
  rect->SetAnchoredPosition(min);
  // Dividing by the scale cancels the local scale set next, so the canvas covers exactly the
  // area's pixels.
  rect->SetSizeDelta(area / scale);
  GetTransform().SetLocalScale({scale, scale, 1});
}

}  // namespace ragdash::platform
