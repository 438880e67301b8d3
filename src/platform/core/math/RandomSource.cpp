/*
 * Draws uniform numbers from the shared engine_, so the order of calls decides what each gets.
 */
#include "platform/core/math/RandomSource.h"

namespace ragdash::platform {

int RandomSource::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The distribution includes both bounds, hence the - 1: Range(0, 3) yields 0, 1 or 2.
  std::uniform_int_distribution<int> distribution(minInclusive, maxExclusive - 1);
  return distribution(engine_);
}

float RandomSource::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  std::uniform_real_distribution<float> distribution(minInclusive, maxInclusive);
  return distribution(engine_);
}

}  // namespace ragdash::platform
