#pragma once

#include <cstdint>
#include <random>

namespace ragdash::platform {

// The game's random numbers; seeded, so that a seeded run repeats.
class RandomSource {
 public:
  explicit RandomSource(std::uint32_t seed = 5489u) : engine_(seed) {}
  void Seed(std::uint32_t seed) { engine_.seed(seed); }
  // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Uniform float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);

 private:
  std::mt19937 engine_;
};

}  // namespace ragdash::platform
