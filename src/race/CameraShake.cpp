/*
 * Turns hits on the player's car into a camera offset that dies away. Contact reports raise
 * strength_, which OnLateFrame drains while adding an offset to the position; the next OnFrame
 * subtracts that same offset. Anything that sets the position outright between those two calls
 * would end up shifted by the subtraction.
 */
#include "race/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/time/Engine.h"
#include "race/CarContact.h"
#include "race/CarSoundModel.h"
#include "race/Globals.h"

namespace ragdash {

void CameraShake::Describe(platform::TypeBuilder<CameraShake>& t) {
  t.Field("maxShake", &CameraShake::maxShake)
      .Field("minImpulse", &CameraShake::minImpulse)
      .Field("fullImpulse", &CameraShake::fullImpulse)
      .Field("duration", &CameraShake::duration)
      .Method("Shake", &CameraShake::Shake);
}

CameraShake::~CameraShake() {
  if (world_) world_->RemoveContactListeners(this);
}

void CameraShake::OnEnabled() {
  world_ = platform::PhysicsWorld::Of(GetEngine());
  if (world_) world_->AddContactListener(this, [this](const platform::ContactReport& r) { OnContact(r); });
}

void CameraShake::OnDisabled() {
  if (world_) world_->RemoveContactListeners(this);
  world_ = nullptr;
  // Without this, disabling in mid-shake would leave the camera displaced.
  TakeOffset();
  strength_ = 0;
}

void CameraShake::OnContact(const platform::ContactReport& report) {
  if (!Globals::instance || !Globals::instance->playerTransform) return;
  CarContact contact = CarContact::Of(report, *Globals::instance->playerTransform);
  if (contact.kind == CarContact::Kind::Body) Shake(contact.impulse);
}

void CameraShake::Shake(float impulse) {
  // The same curve as the hit's sound: what is heard louder shakes harder.
  float strength = maxShake * CarSoundModel::Impact(impulse, minImpulse, fullImpulse);
  // A weaker hit never cuts a stronger shake short, and hits don't add up. With the defaults, an
  // impulse of 600 gives 0.45 * 0.15 = 0.0675 m.
  strength_ = std::max(strength_, strength);
}

void CameraShake::TakeOffset() {
  // Zeroing the offset afterwards makes a second call harmless.
  GetTransform().SetPosition(GetTransform().Position() - offset_);
  offset_ = {};
}

void CameraShake::OnFrame() {
  if (!world_) OnEnabled();  // a world installed after the camera came up
  TakeOffset();
}

void CameraShake::OnLateFrame() {
  float dt = Time().DeltaTime();
  if (strength_ <= 0 || dt <= 0) return;
  // The fall is linear, so weaker shakes end sooner: by default 0.45 m lasts 0.6 s, 0.225 m only
  // 0.3 s.
  strength_ = std::max(0.0f, strength_ - maxShake * dt / std::max(duration, 0.05f));
  // A few incommensurate wobbles: a shudder rather than a regular sway.
  phase_ += dt;
  offset_ = platform::Vector3{std::sin(phase_ * 71.0f), std::sin(phase_ * 53.0f + 1.3f) * 0.7f,
                              std::sin(phase_ * 61.0f + 2.1f) * 0.5f} *
            strength_;
  GetTransform().SetPosition(GetTransform().Position() + offset_);
}

}  // namespace ragdash
