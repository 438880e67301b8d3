#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/math/Color.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash::platform {

// On a camera's object: the sky shades from the camera's background colour at the horizon (the
// colour far things fade into) to `zenithColor` overhead.
class SkyGradient : public Behaviour {
 public:
  platform::Color ZenithColor() const { return zenithColor_; }
  void SetZenithColor(platform::Color color) { zenithColor_ = color; }

  static void Describe(TypeBuilder<SkyGradient>& t) { t.Field("zenithColor", &SkyGradient::zenithColor_); }

 private:
  platform::Color zenithColor_{0.25f, 0.5f, 0.85f, 1};
};

}  // namespace ragdash::platform
