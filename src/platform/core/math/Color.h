/*
 * Holds a colour as four floats with exact comparison and a linear blend; a default-constructed
 * one is opaque white.
 */
#pragma once

namespace ragdash::platform {

// Linear RGBA, each channel 0..1.
struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  constexpr bool operator==(const Color&) const = default;
  // t is not clamped, so values outside 0..1 overshoot; alpha blends too: Clear to White at 0.5
  // gives 0.5 everywhere.
  static constexpr Color Lerp(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
};

}  // namespace ragdash::platform
