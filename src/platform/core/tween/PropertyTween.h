#pragma once

#include <functional>
#include <memory>

#include "platform/core/math/Color.h"
#include "platform/core/tween/Tween.h"
#include "platform/core/math/Vector2.h"
#include "platform/core/math/Vector3.h"

namespace ragdash::platform {

inline float Interpolate(float a, float b, float t) { return a + (b - a) * t; }
inline Vector2 Interpolate(Vector2 a, Vector2 b, float t) { return Vector2::Lerp(a, b, t); }
inline Vector3 Interpolate(Vector3 a, Vector3 b, float t) { return Vector3::Lerp(a, b, t); }
inline Color Interpolate(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

// Tweens one value reached through a getter and a setter, from its value at the start (or a
// given one) to an end value. Dropped when its target is gone.
template <typename V>
class PropertyTween : public Tween {
 public:
  PropertyTween(std::weak_ptr<void> target, std::function<V()> get, std::function<void(const V&)> set, V to,
                float duration)
      : Tween(duration), target_(std::move(target)), get_(std::move(get)), set_(std::move(set)), to_(to) {}

  // Start from `from` instead of the value found when the tween begins.
  PropertyTween& From(V from) {
    from_ = from;
    hasFrom_ = true;
    return *this;
  }
  const V& EndValue() const { return to_; }

 protected:
  void Begin() override {
    if (!hasFrom_) from_ = get_();
  }
  void Render(float p) override { set_(Interpolate(from_, to_, p >= 1 ? 1.0f : ApplyEase(GetEase(), p))); }
  bool TargetAlive() const override { return !target_.expired() && Tween::TargetAlive(); }

 private:
  std::weak_ptr<void> target_;
  std::function<V()> get_;
  std::function<void(const V&)> set_;
  V from_{};
  V to_;
  bool hasFrom_ = false;
};

// Tweens Euler angles (degrees) the shortest way round each axis.
class EulerRotationTween : public Tween {
 public:
  EulerRotationTween(std::weak_ptr<void> target, std::function<Vector3()> get, std::function<void(const Vector3&)> set,
                     Vector3 to, float duration)
      : Tween(duration), target_(std::move(target)), get_(std::move(get)), set_(std::move(set)), to_(to) {}

 protected:
  void Begin() override;
  void Render(float p) override;
  bool TargetAlive() const override { return !target_.expired() && Tween::TargetAlive(); }

 private:
  std::weak_ptr<void> target_;
  std::function<Vector3()> get_;
  std::function<void(const Vector3&)> set_;
  Vector3 from_;
  Vector3 delta_;
  Vector3 to_;
};

}  // namespace ragdash::platform
