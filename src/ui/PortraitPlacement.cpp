/*
 * Switches an element between its authored placement and a portrait one. Creation stores the
 * authored position and scale; each late frame then checks the screen's shape and writes to the
 * transform only when that shape flips.
 */
#include "ui/PortraitPlacement.h"

#include <cmath>

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/RectTransform.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/scene/Transform.h"
#include "platform/core/time/Engine.h"

namespace ragdash {

void PortraitPlacement::Describe(platform::TypeBuilder<PortraitPlacement>& t) {
  t.Field("portraitPosition", &PortraitPlacement::portraitPosition)
      .Field("portraitScale", &PortraitPlacement::portraitScale);
}

// The authored values must be read before Place, which overwrites them at once on a portrait
// screen.
void PortraitPlacement::OnCreate() {
  if (platform::RectTransform* rect = Object().GetRectTransform()) authoredPosition_ = rect->AnchoredPosition();
  authoredScale_ = GetTransform().LocalScale();
  Place();
}

void PortraitPlacement::OnLateFrame() { Place(); }

void PortraitPlacement::Place() {
  platform::RectTransform* rect = Object().GetRectTransform();
  if (!rect) return;
  const platform::Engine& engine = GetEngine();
  // A square screen counts as wide.
  const bool portrait = engine.ScreenHeight() > engine.ScreenWidth();
  // portrait_ starts false, so a wide screen leaves the element untouched at first.
  if (portrait == portrait_) return;
  portrait_ = portrait;
  rect->SetAnchoredPosition(portrait ? portraitPosition : authoredPosition_);
  // A scale that is no number or not above 0 would hide the element: it keeps the authored one.
  const bool grows = portrait && std::isfinite(portraitScale) && portraitScale > 0;
  GetTransform().SetLocalScale(grows ? platform::Vector3{portraitScale, portraitScale, portraitScale} : authoredScale_);
}

}  // namespace ragdash
