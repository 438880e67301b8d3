/*
 * Builds colour tweens by giving the generic value tween a getter and a setter for the target.
 */
#include "platform/ui/ColorTweens.h"

#include "platform/core/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace ragdash::platform::Tweens {

std::shared_ptr<PropertyTween<Color>> TextColor(TextLabel& label, Color to, float duration) {
  // The lambdas can run after this function returns, so they copy a pointer, which does not own
  // the label.
  TextLabel* target = &label;
  return Value<Color>(
      label, [target] { return target->Color(); }, [target](const Color& c) { target->SetColor(c); }, to, duration);
}

std::shared_ptr<PropertyTween<Color>> ImageColor(Image& image, Color to, float duration) {
  Image* target = &image;
  return Value<Color>(
      image, [target] { return target->Color(); }, [target](const Color& c) { target->SetColor(c); }, to, duration);
}

}  // namespace ragdash::platform::Tweens
