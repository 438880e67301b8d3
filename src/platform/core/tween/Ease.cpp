/*
 * Computes each ease as a stateless closed-form curve. Every curve runs from 0 at t = 0 to 1 at t
 * = 1, up to rounding, but the Back curves leave that range in between.
 */
#include "platform/core/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace ragdash::platform {

float ApplyEase(Ease ease, float t) {
  constexpr float kPi = std::numbers::pi_v<float>;
  // Sets the overshoot: OutBack peaks at about 1.1 before settling on 1.
  constexpr float kBack = 1.70158f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { float u = t - 1; return u * u * u + 1; }
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1);
    case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack: { float u = t - 1; return u * u * ((kBack + 1) * u + kBack) + 1; }
    case Ease::InOutBack: {
      float s = kBack * 1.525f;
      float u = t * 2;
      if (u < 1) return 0.5f * (u * u * ((s + 1) * u - s));
      // Shifts the second half to end at zero: t = 0.75 gives u = -0.5.
      u -= 2;
      return 0.5f * (u * u * ((s + 1) * u + s) + 2);
    }
  }
  return t;
}

}  // namespace ragdash::platform
