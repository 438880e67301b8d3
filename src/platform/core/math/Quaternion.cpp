/*
 * Builds, blends and measures rotations held as quaternions, with angles in degrees at the
 * interface and radians inside. Euler composes three AngleAxis turns and EulerAngles takes them
 * apart again, so their axis order must change together. LookRotation goes by way of a rotation
 * matrix.
 */
#include "platform/core/math/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ragdash::platform {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

float Wrap360(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  // fmod keeps the sign of its input, so -90 arrives here as -90 and leaves as 270.
  if (wrapped < 0) wrapped += 360.0f;
  // Adding 360 to a tiny negative such as -1e-9 rounds to exactly 360, which must become 0 to stay
  // in range.
  if (wrapped >= 360.0f) wrapped -= 360.0f;
  return wrapped;
}

}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.Normalized();
  // The product q v q^-1 applies the turn twice, hence half the angle: 90 degrees about up gives
  // (0, 0.707, 0, 0.707).
  float half = degrees * kDegToRad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(Vector3 d) {
  // The rightmost factor acts on a vector first, so z turns first and y last.
  return AngleAxis(d.y, Vector3::Up()) * AngleAxis(d.x, Vector3::Right()) *
         AngleAxis(d.z, Vector3::Forward());
}

Vector3 Quaternion::EulerAngles() const {
  // Inverse of Euler(): q = Ry * Rx * Rz.
  float sinX = 2.0f * (w * x - y * z);
  // Rounding can push the sine just past 1, where asin would give NaN.
  sinX = std::clamp(sinX, -1.0f, 1.0f);
  float ex, ey, ez;
  if (std::fabs(sinX) > 0.9999f) {
    // Gimbal lock: put all of the remaining turn into y.
    ex = std::copysign(90.0f, sinX);
    // With x at 90 degrees either way, both terms of the usual y formula vanish, so y is read from
    // the turned right axis instead.
    ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * kRadToDeg;
    ez = 0;
  } else {
    ex = std::asin(sinX) * kRadToDeg;
    ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * kRadToDeg;
    ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * kRadToDeg;
  }
  return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

Quaternion Quaternion::Normalized() const {
  float length = std::sqrt(x * x + y * y + z * z + w * w);
  // Too short to divide by; no rotation is the fallback.
  if (length < 1e-8f) return Identity();
  return {x / length, y / length, z / length, w / length};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.Normalized();
  if (f.Length() < 1e-5f) return Identity();
  Vector3 r = Vector3::Cross(up, f).Normalized();
  // When up is parallel to forward, as in looking straight up with the default up, the cross
  // product vanishes and world forward replaces up.
  if (r.Length() < 1e-5f) r = Vector3::Cross(Vector3::Forward(), f).Normalized();
  Vector3 u = Vector3::Cross(f, r);
  // Rotation matrix with columns r, u, f to quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by a term built from the largest component, which keeps s well away from
  // zero. A half turn about y has trace -1 and m11 = 1, so s = 4 and y = 1.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // q and -q are the same rotation; flipping one makes the blend take the shorter way.
  if (dot < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    dot = -dot;
  }
  // Here sinTheta is close to zero and the division below would be unstable, so a normalised
  // straight blend is used.
  if (dot > 0.9995f) {
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .Normalized();
  }
  float theta = std::acos(dot);
  float sinTheta = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / sinTheta;
  float wb = std::sin(t * theta) / sinTheta;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // The absolute value treats q and -q as equal, and min keeps rounding from taking acos out of
  // its domain.
  float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2.0f * std::acos(std::min(dot, 1.0f)) * kRadToDeg;
}

}  // namespace ragdash::platform
