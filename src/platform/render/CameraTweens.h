#pragma once

#include <memory>

#include "platform/core/math/Color.h"
#include "platform/core/tween/PropertyTween.h"

namespace ragdash::platform {

class Camera;

namespace Tweens {

// The camera's background colour; starts at once on scaled time.
std::shared_ptr<PropertyTween<Color>> BackgroundColor(Camera& camera, Color to, float duration);

}  // namespace Tweens
}  // namespace ragdash::platform
