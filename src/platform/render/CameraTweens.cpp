/*
 * Builds a tween of a camera's background colour from two lambdas, one reading and one writing it,
 * which hold the camera by plain pointer.
 */
#include "platform/render/CameraTweens.h"

#include "platform/core/tween/Tweens.h"
#include "platform/render/Camera.h"

namespace ragdash::platform::Tweens {

std::shared_ptr<PropertyTween<Color>> BackgroundColor(Camera& camera, Color to, float duration) {
  Camera* target = &camera;
  return Value<Color>(
      camera, [target] { return target->BackgroundColor(); },
      [target](const Color& c) { target->SetBackgroundColor(c); }, to, duration);
}

}  // namespace ragdash::platform::Tweens
