#pragma once

#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash::platform {

// A camera's part of the screen in normalised coordinates: (0, 0) bottom-left, (1, 1) top-right.
struct ViewportRect {
  float x = 0;
  float y = 0;
  float width = 1;
  float height = 1;

  constexpr bool operator==(const ViewportRect&) const = default;

  static void Describe(TypeBuilder<ViewportRect>& t) {
    t.Field("x", &ViewportRect::x).Field("y", &ViewportRect::y).Field("width", &ViewportRect::width).Field(
        "height", &ViewportRect::height);
  }
};

}  // namespace ragdash::platform
