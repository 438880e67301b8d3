/*
 * Describes the rectangle's four fields by name, so that reflection can reach each of them as
 * data.
 */
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/render/ViewportRect.h"

namespace ragdash::platform {

void ViewportRect::Describe(TypeBuilder<ViewportRect>& t) {
  t.Field("x", &ViewportRect::x).Field("y", &ViewportRect::y).Field("width", &ViewportRect::width).Field(
      "height", &ViewportRect::height);
}

}  // namespace ragdash::platform
