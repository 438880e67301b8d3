/*
 * Provides two-float vector arithmetic by value; a default-constructed vector is zero. Division
 * and comparison are plain float operations, without a zero check or tolerance.
 */
#pragma once

#include <cmath>

namespace ragdash::platform {

struct Vector2 {
  float x = 0;
  float y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr bool operator==(const Vector2&) const = default;

  // Component-wise product.
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  // t is not clamped: 0 gives a, 1 gives b up to rounding, and 1.5 goes half the distance beyond
  // b.
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  float Length() const { return std::sqrt(x * x + y * y); }
  Vector2 Normalized() const {
    float length = Length();
    // A vector of length 1e-5 or less gives zero instead of a division by almost nothing, so the
    // result is not always of unit length.
    return length > 1e-5f ? *this / length : Vector2{};
  }
};

}  // namespace ragdash::platform
