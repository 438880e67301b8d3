#pragma once

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"

#include <vector>

namespace ragdash {

// The crash as the show: when the player's driver is thrown out, the game eases down to
// `slowScale` of real time, holds there and eases back, all in real seconds; the race's sounds
// slow with the time scale and the race camera keeps following the flying driver's hips. An
// opponent thrown out close ahead of the race camera gets a short glance of the camera's eye
// (the camera stays behind the player, who keeps driving). Only ever the time scale this
// behaviour set itself is changed: a pause or the replay meanwhile ends the slow motion.
// It is for a viewer: a headless run plays on at real time, so that its seeded summary (which
// counts frames and what happens in the real seconds before the race-over panel) stays the same.
// The throw also buzzes the device for `vibrationMilliseconds` (the phone, a gamepad) unless the
// player switched vibration off in the settings.
class CrashSlowMotion : public platform::Behaviour {
 public:
  // Whether anyone watches the game; headless runs switch it off.
  static inline bool watched = true;

  float slowScale = 0.33f;
  float easeInSeconds = 0.25f;  // real seconds
  float holdSeconds = 1.2f;
  float easeOutSeconds = 0.6f;
  float glanceSeconds = 0.7f;
  float glanceDistance = 45;  // metres from the race camera
  float glanceDegrees = 30;   // half the cone ahead of the camera an opponent's throw is seen in
  int vibrationMilliseconds = 350;

  bool IsActive() const { return active_; }
  // The time scale this behaviour wants `seconds` (real) after the throw.
  float ScaleAt(float seconds) const;
  bool IsGlancing() const { return glanceLeft_ > 0; }

  static void Describe(platform::TypeBuilder<CrashSlowMotion>& t) {
    t.Field("slowScale", &CrashSlowMotion::slowScale)
        .Field("easeInSeconds", &CrashSlowMotion::easeInSeconds)
        .Field("holdSeconds", &CrashSlowMotion::holdSeconds)
        .Field("easeOutSeconds", &CrashSlowMotion::easeOutSeconds)
        .Field("glanceSeconds", &CrashSlowMotion::glanceSeconds)
        .Field("glanceDistance", &CrashSlowMotion::glanceDistance)
        .Field("glanceDegrees", &CrashSlowMotion::glanceDegrees)
        .Field("vibrationMilliseconds", &CrashSlowMotion::vibrationMilliseconds);
  }

 protected:
  void OnLateFrame() override;
  void OnDisabled() override;

 private:
  void Stop();
  void WatchOpponents();
  void EndGlance();

  bool playerWasThrown_ = false;
  bool active_ = false;
  float since_ = 0;
  float written_ = 1;  // the time scale last set here
  // The opponents' drivers thrown out already, by car, so that each is glanced at once.
  std::vector<platform::Ref<platform::SceneObject>> thrown_;
  float glanceLeft_ = 0;
  platform::Ref<platform::SceneObject> lookBefore_;
};

}  // namespace ragdash
