/*
 * Looks on each late frame for a driver's seat joint breaking, and answers with slowed time for
 * the player or a turned camera for an opponent. OnLateFrame compares the player's state with the
 * frame before to catch the moment, then moves the time scale along ScaleAt. The scale counts as
 * this object's own only while the clock still holds written_. A glance swaps the camera's look
 * target and keeps the old one in lookBefore_ for EndGlance.
 */
#include "race/CrashSlowMotion.h"

#include <algorithm>
#include <cmath>

#include "data/DataManager.h"
#include "platform/core/time/Engine.h"
#include "platform/physics/Joint.h"
#include "platform/render/FollowCamera.h"
#include "platform/system/SystemServices.h"
#include "race/Globals.h"
#include "race/Vehicle.h"

namespace ragdash {
namespace {

bool Thrown(const Vehicle& car) {
  const Ragdoll* driver = car.ragdoll.Get();
  return driver && driver->seatAttachment && driver->seatAttachment->IsBroken();
}

float Smooth(float u) {
  u = std::clamp(u, 0.0f, 1.0f);
  return u * u * (3 - 2 * u);
}

platform::FollowCamera* RaceCamera() {
  if (!Globals::instance || !Globals::instance->followCam) return nullptr;
  return Globals::instance->followCam->GetBehaviour<platform::FollowCamera>();
}

}  // namespace

// With the defaults, 0.125 s is halfway through the ease-in, so Smooth gives 0.5 and the scale is
// 1 - 0.67 * 0.5 = 0.665. It stays at 0.33 from 0.25 s to 1.45 s and is back at 1 at 2.05 s.
float CrashSlowMotion::ScaleAt(float seconds) const {
  const float slow = std::clamp(slowScale, 0.05f, 1.0f);
  if (seconds < easeInSeconds) return 1 + (slow - 1) * Smooth(seconds / std::max(easeInSeconds, 1e-3f));
  seconds -= easeInSeconds;
  if (seconds < holdSeconds) return slow;
  seconds -= holdSeconds;
  return slow + (1 - slow) * Smooth(seconds / std::max(easeOutSeconds, 1e-3f));
}

void CrashSlowMotion::OnDisabled() {
  Stop();
  EndGlance();
}

void CrashSlowMotion::Stop() {
  if (!active_) return;
  active_ = false;
  platform::FrameTime& time = GetEngine().Time();
  if (time.TimeScale() == written_) time.SetTimeScale(1);
}

void CrashSlowMotion::OnLateFrame() {
  const Vehicle* player = Globals::instance && Globals::instance->playerTransform
                              ? Globals::instance->playerTransform->GetBehaviour<Vehicle>()
                              : nullptr;
  const bool thrown = player && Thrown(*player);
  platform::FrameTime& time = GetEngine().Time();
  if (thrown && !playerWasThrown_ && vibrationMilliseconds > 0 && DataManager::Of(GetEngine()).Vibration())
    platform::SystemServices::Of(GetEngine()).Vibrate(vibrationMilliseconds);
  if (thrown && !playerWasThrown_ && watched && time.TimeScale() == 1) {
    EndGlance();  // the player's own crash is the one to watch
    active_ = true;
    since_ = 0;
    // Has to equal the clock's present scale, or the test below would end the effect in the frame
    // it starts.
    written_ = 1;
  }
  playerWasThrown_ = thrown;
  if (active_) {
    // Someone else set the clock (a pause, the replay): theirs from now on.
    if (time.TimeScale() != written_) {
      active_ = false;
    } else {
      since_ += static_cast<float>(time.UnscaledDeltaTime());
      const bool done = since_ >= easeInSeconds + holdSeconds + easeOutSeconds;
      // The last step writes exactly 1, because the next throw starts the effect only from a scale
      // of exactly 1.
      written_ = done ? 1.0f : ScaleAt(since_);
      time.SetTimeScale(written_);
      if (done) active_ = false;
    }
  }
  if (glanceLeft_ > 0) {
    glanceLeft_ -= static_cast<float>(time.UnscaledDeltaTime());
    if (glanceLeft_ <= 0) EndGlance();
  }
  if (!thrown && watched) WatchOpponents();
}

void CrashSlowMotion::WatchOpponents() {
  platform::FollowCamera* camera = RaceCamera();
  for (Vehicle* car : Vehicle::AllEnabled(GetEngine())) {
    if (!car->isAI || !car->ragdoll) continue;
    platform::SceneObject* object = &car->Object();
    const auto known = std::find_if(thrown_.begin(), thrown_.end(), [&](const auto& r) { return r.Get() == object; });
    const bool isThrown = Thrown(*car);
    if (!isThrown) {
      if (known != thrown_.end()) thrown_.erase(known);
      continue;
    }
    if (known != thrown_.end()) continue;
    // Noted before the tests below, so a throw that fails them is not glanced at later while the
    // driver is still out.
    thrown_.emplace_back(object);
    // A running glance is left alone; otherwise lookBefore_ would be overwritten with the first
    // driver's hips.
    if (!camera || glanceLeft_ > 0 || !car->visible || !car->ragdoll->hips) continue;
    const platform::Transform& eye = camera->GetTransform();
    const platform::Vector3 to = car->ragdoll->hips->GetTransform().Position() - eye.Position();
    const float distance = to.Length();
    if (distance < 1e-3f || distance > glanceDistance) continue;
    const float cosine = platform::Vector3::Dot(to / distance, eye.Forward());
    // Hips 20 m ahead and 10 m aside give 20 / 22.4 = 0.89, above cos 30° = 0.87, and are glanced
    // at; 20 m aside gives 0.71 and is not.
    if (cosine < std::cos(glanceDegrees * 3.14159265f / 180)) continue;
    // Only the eye turns: the camera stays behind the player's car, whose controls are untouched.
    lookBefore_ = camera->LookAtTarget();
    camera->SetLookAtTarget(car->ragdoll->hips.Get());
    glanceLeft_ = glanceSeconds;
  }
}

void CrashSlowMotion::EndGlance() {
  if (glanceLeft_ <= 0 && !lookBefore_) return;
  glanceLeft_ = 0;
  if (platform::FollowCamera* camera = RaceCamera(); camera && lookBefore_) camera->SetLookAtTarget(lookBefore_.Get());
  lookBefore_ = platform::Ref<platform::SceneObject>();
}

}  // namespace ragdash
