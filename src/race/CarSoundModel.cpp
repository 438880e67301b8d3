#include "race/CarSoundModel.h"

#include <algorithm>
#include <cmath>

namespace ragdash {
namespace {

// The top of each gear as a share of the car's top speed.
constexpr float kGearTop[CarSoundModel::kGears] = {0.2f, 0.38f, 0.56f, 0.76f, 1.0f};
constexpr float kIdleRpm = 0.2f;
// Revs right after an up-shift: the drop that makes a gear change heard.
constexpr float kShiftRpm = 0.5f;

float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

EngineTone CarSoundModel::Engine(float speedKmh, float topSpeedKmh, float throttle) {
  const float share = topSpeedKmh > 1 ? Clamp01(std::fabs(speedKmh) / topSpeedKmh) : 0.0f;
  const float load = Clamp01(std::fabs(throttle));
  EngineTone tone;
  int g = 0;
  while (g < kGears - 1 && share > kGearTop[g]) ++g;
  const float low = g == 0 ? 0.0f : kGearTop[g - 1];
  const float within = Clamp01((share - low) / (kGearTop[g] - low));
  const float base = g == 0 ? kIdleRpm : kShiftRpm;
  tone.gear = g + 1;
  tone.rpm = base + (1 - base) * within;
  // Standing or crawling with the pedal down, the engine revs against the clutch.
  if (g == 0) tone.rpm = std::max(tone.rpm, kIdleRpm + 0.3f * load);
  tone.pitch = 0.5f + 1.1f * tone.rpm + 0.05f * load;
  tone.volume = std::min(1.0f, 0.3f + 0.4f * load + 0.3f * tone.rpm);
  return tone;
}

float CarSoundModel::Squeal(float slideMs, float brake, float speedKmh, bool onGround) {
  if (!onGround) return 0;
  // Hard braking scrubs the tyres like a slide of up to 6 m/s, from 30 km/h up.
  const float scrub = 6.0f * Clamp01(brake) * Clamp01((std::fabs(speedKmh) - 30.0f) / 60.0f);
  return Clamp01((std::max(0.0f, slideMs) + scrub - 2.0f) / 6.0f);
}

float CarSoundModel::Rumble(int roughWheels, int wheels, float speedKmh) {
  if (wheels <= 0 || roughWheels <= 0) return 0;
  const float share = Clamp01(static_cast<float>(roughWheels) / static_cast<float>(wheels));
  return share * Clamp01((std::fabs(speedKmh) - 5.0f) / 55.0f);
}

float CarSoundModel::Impact(float impulse, float minImpulse, float fullImpulse) {
  if (!(impulse >= minImpulse) || impulse <= 0) return 0;
  const float span = std::max(fullImpulse - minImpulse, 1e-3f);
  return 0.15f + 0.85f * std::pow(Clamp01((impulse - minImpulse) / span), 0.6f);
}

float CarSoundModel::DistanceGain(float distance, float nearDistance, float farDistance) {
  if (!std::isfinite(distance) || distance >= farDistance) return 0;
  if (distance <= nearDistance) return 1;
  const float fade = 1 - (distance - nearDistance) / std::max(farDistance - nearDistance, 1e-3f);
  return Clamp01(nearDistance / distance * fade);
}

}  // namespace ragdash
