#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/math/Vector2.h"

namespace ragdash::platform {

// Scales an interface laid out for a reference resolution to the real screen: on the top-level
// rectangle of a canvas, it sets the rectangle to cover the screen in reference units and scales it
// so that it fills the screen in pixels. World positions stay in screen pixels.
// The scale is interpolated (in log space) between fitting the width (0) and the height (1).
// With a maximum aspect, a screen wider than that gets a canvas of that shape, centred at full
// height: the interface keeps the picture's shape there (the scene covers what lies beside it).
// To expand instead, the whole reference area fits on the canvas at the scale of its tighter side,
// the other side getting the extra room: a phone wider than 16:9 uses its whole width.
class CanvasScaler : public Behaviour {
 public:
  Vector2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;
  // Width divided by height; 0 (or anything not above 0) for none.
  float maxAspect = 0;
  bool expand = false;

  // The scale for a screen size; 1 when the reference or the screen is degenerate.
  static float ScaleFor(Vector2 screen, Vector2 reference, float match);
  // The part of the screen the canvas covers, in pixels: bottom-left corner and size.
  static void AreaFor(Vector2 screen, float maxAspect, Vector2& min, Vector2& size);
  void Apply();

  static void Describe(TypeBuilder<CanvasScaler>& t);

 protected:
  void OnCreate() override { Apply(); }
  void OnLateFrame() override { Apply(); }
};

}  // namespace ragdash::platform
