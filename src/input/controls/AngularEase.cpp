#include "input/controls/AngularEase.h"

#include <algorithm>
#include <cmath>

namespace ragdash {

// The result is not wrapped: from 350 to 10 the way is 20, so half of it gives 360.
float EaseAngleTowards(float value, float target, float rate, float deltaSeconds) {
  const float fraction = std::clamp(rate * deltaSeconds, 0.0f, 1.0f);
  float way = std::fmod(target - value, 360.0f);
  if (way < 0) way += 360.0f;
  if (way > 180.0f) way -= 360.0f;
  return value + way * fraction;
}

}  // namespace ragdash
