#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/math/Vector3.h"
#include "platform/physics/PhysicsWorld.h"

namespace ragdash {

// On the race camera, after its follow camera: shakes the view when the player's car takes a
// hit, as hard as the hit's impulse, dying away over `duration` seconds of game time. The shake
// is an offset laid over wherever the follow camera put the camera and taken off again before
// it moves the camera next, so the following itself is untouched. The game's time scale is not
// touched either: a paused game holds the camera still.
class CameraShake : public platform::Behaviour {
 public:
  float maxShake = 0.45f;     // metres, for a hit of fullImpulse or more
  float minImpulse = 600;     // newton seconds
  float fullImpulse = 12000;
  float duration = 0.6f;

  ~CameraShake() override;

  // Starts (or strengthens) a shake for a hit of `impulse` on the player's car.
  void Shake(float impulse);
  // The shake's current strength in metres.
  float Strength() const { return strength_; }
  const platform::Vector3& Offset() const { return offset_; }

  static void Describe(platform::TypeBuilder<CameraShake>& t);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;
  void OnLateFrame() override;

 private:
  void OnContact(const platform::ContactReport& report);
  void TakeOffset();

  platform::PhysicsWorld* world_ = nullptr;
  platform::Vector3 offset_;
  float strength_ = 0;
  float phase_ = 0;
};

}  // namespace ragdash
