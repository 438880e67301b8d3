#pragma once

namespace ragdash {

// What a car's engine sounds like at one moment.
struct EngineTone {
  int gear = 1;      // 1..kGears
  float rpm = 0;     // 0..1 of the engine's range
  float pitch = 1;   // of the looped engine clip
  float volume = 0;  // before distance
};

// The numbers behind a car's sounds: a five-speed box that shifts by road speed, revs within
// the gear, and how loud slides, rough ground and hits are. Pure arithmetic, so it can be
// checked case by case.
class CarSoundModel {
 public:
  static constexpr int kGears = 5;

  // `speedKmh` signed, `throttle` -1..1 (reverse counts like forward).
  static EngineTone Engine(float speedKmh, float topSpeedKmh, float throttle);
  // Tyre squeal volume for a sideways slide of `slideMs` metres per second, or for the brake
  // pedal (0..1) pressed at speed.
  static float Squeal(float slideMs, float brake, float speedKmh, bool onGround);
  static float SquealPitch(float squealVolume) { return 0.9f + 0.25f * squealVolume; }
  // Rumble volume with `roughWheels` of `wheels` on kerbs or grass.
  static float Rumble(int roughWheels, int wheels, float speedKmh);
  // A hit's volume: silent below `minImpulse`, full at `fullImpulse`, growing in between.
  static float Impact(float impulse, float minImpulse, float fullImpulse);
  // How much of a sound reaches the camera from `distance` metres: all of it within
  // `nearDistance`, none beyond `farDistance`.
  static float DistanceGain(float distance, float nearDistance, float farDistance);
};

}  // namespace ragdash
