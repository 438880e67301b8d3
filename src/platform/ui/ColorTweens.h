#pragma once

#include <memory>

#include "platform/core/math/Color.h"
#include "platform/core/tween/PropertyTween.h"

namespace ragdash::platform {

class Image;
class TextLabel;

namespace Tweens {

// Colour tweens of interface parts; like every tween they start at once on scaled time.
std::shared_ptr<PropertyTween<Color>> TextColor(TextLabel& label, Color to, float duration);
std::shared_ptr<PropertyTween<Color>> ImageColor(Image& image, Color to, float duration);

}  // namespace Tweens
}  // namespace ragdash::platform
