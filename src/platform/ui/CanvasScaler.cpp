#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace ragdash::platform {

float CanvasScaler::ScaleFor(Vector2 screen, Vector2 reference, float match) {
  if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
  match = std::clamp(match, 0.0f, 1.0f);
  float logWidth = std::log2(screen.x / reference.x);
  float logHeight = std::log2(screen.y / reference.y);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

void CanvasScaler::Apply() {
  RectTransform* rect = Object().GetRectTransform();
  if (!rect) rect = &Object().AddRectTransform();
  Vector2 screen{static_cast<float>(GetEngine().ScreenWidth()), static_cast<float>(GetEngine().ScreenHeight())};
  float scale = ScaleFor(screen, referenceResolution, matchWidthOrHeight);
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({0, 0});
  rect->SetPivot({0, 0});
  rect->SetAnchoredPosition({0, 0});
  rect->SetSizeDelta(screen / scale);
  GetTransform().SetLocalScale({scale, scale, 1});
}

}  // namespace ragdash::platform
