/*
 * Walks the children in order and hangs each active one that has a rectangle by its top centre,
 * overwriting its anchors, pivot and position on every call.
 */
#include "platform/ui/VerticalLayout.h"

#include "platform/core/scene/RectTransform.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash::platform {

void VerticalLayout::Arrange() {
  float top = 0;
  for (SceneObject* child : Object().Children()) {
    RectTransform* rect = child->GetRectTransform();
    if (!rect || !child->ActiveSelf()) continue;
    rect->SetAnchorMin({0.5f, 1});
    rect->SetAnchorMax({0.5f, 1});
    rect->SetPivot({0.5f, 1});
    rect->SetAnchoredPosition({0, -top});
    // Heights 40 and 60 with spacing 10 put three tops at 0, -50 and -120.
    top += rect->Size().y + spacing;
  }
}

}  // namespace ragdash::platform
