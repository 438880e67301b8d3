#pragma once

#include "platform/core/math/Vector2.h"
#include "platform/core/math/Vector3.h"
#include "platform/core/scene/Behaviour.h"

namespace ragdash {

// An interface element with a place of its own on a screen taller than wide: the menu is laid
// out for a 16:9 picture, which a portrait screen shows as a band across its middle, shrunk to
// the screen's width, with free room above and below. There the element moves to
// `portraitPosition` (anchored position) and grows by `portraitScale`, so that a plaque stays
// readable; on a wider screen it keeps its authored place and scale. Not for buttons: their
// press animation sets their scale back to 1.
class PortraitPlacement : public platform::Behaviour {
 public:
  platform::Vector2 portraitPosition;
  float portraitScale = 1;

  static void Describe(platform::TypeBuilder<PortraitPlacement>& t);

 protected:
  void OnCreate() override;
  void OnLateFrame() override;

 private:
  void Place();

  bool portrait_ = false;
  platform::Vector2 authoredPosition_;
  platform::Vector3 authoredScale_{1, 1, 1};
};

}  // namespace ragdash
