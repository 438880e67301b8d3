/*
 * Watches how the player's car stands to the track's path and offers a reset when it needs one.
 * Each physics step finds the nearest path point, compares the car's motion and facing with the
 * path's direction there, and updates the wrong-way, stuck and upside-down states, from which
 * canReset_ follows. Each frame reads the keys and shows the result; a key or the bound
 * ResetToTrack method puts the car back only while canReset_ is true.
 */
#include "race/TrackReset.h"

#include <cmath>
#include <limits>

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/Engine.h"
#include "platform/input/InputDevice.h"
#include "platform/physics/Joint.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WaypointContainer.h"
#include "race/Globals.h"
#include "race/IRace.h"
#include "race/Vehicle.h"
#include "ui/UIManager.h"

namespace ragdash {

void TrackReset::Describe(platform::TypeBuilder<TrackReset>& t) {
  t.Field("wrongWayText", &TrackReset::wrongWayText)
      .Field("resetButton", &TrackReset::resetButton)
      .Field("keys", &TrackReset::keys)
      .Field("wrongWaySeconds", &TrackReset::wrongWaySeconds)
      .Field("upsideDownSeconds", &TrackReset::upsideDownSeconds)
      .Method("ResetToTrack", &TrackReset::ResetToTrack);
}

using platform::Vector3;

namespace {

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

// Null unless the path has at least two points, since a direction needs two.
const std::vector<Vector3>* PathPoints() {
  platform::SceneObject* holder = Globals::instance ? Globals::instance->waypointsContainer.Get() : nullptr;
  auto* path = holder ? holder->GetBehaviour<platform::WaypointContainer>() : nullptr;
  return path && path->Points().size() >= 2 ? &path->Points() : nullptr;
}

// Measured on the ground plane, so a car in the air or below the path still finds the point beside
// it. On a tie the lower index wins.
int NearestPoint(const std::vector<Vector3>& points, Vector3 at) {
  int best = 0;
  float bestDistance = std::numeric_limits<float>::max();
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    const float d = (Flat(points[i] - at)).Length();
    if (d < bestDistance) bestDistance = d, best = i;
  }
  return best;
}

// The path is treated as a loop: the last point's direction leads to the first.
Vector3 PathDirection(const std::vector<Vector3>& points, int i) {
  const int n = static_cast<int>(points.size());
  return Flat(points[(i + 1) % n] - points[i]).Normalized();
}

}  // namespace

void TrackReset::OnFirstFrame() { Show(); }

Vehicle* TrackReset::PlayerVehicle() const {
  platform::SceneObject* player = Globals::instance ? Globals::instance->playerTransform.Get() : nullptr;
  return player ? player->GetBehaviour<Vehicle>() : nullptr;
}

bool TrackReset::Driving() const {
  const IRace* race = Globals::instance ? Globals::instance->CurrentRace() : nullptr;
  UIManager* ui = UIManager::instance.Get();
  const Vehicle* car = PlayerVehicle();
  return race && !race->Finished() && ui && ui->IsShown("GameUI") && car && !car->isAI && car->carController &&
         !car->carController->Held() && Time().TimeScale() > 0;
}

void TrackReset::OnPhysicsStep() {
  const std::vector<Vector3>* points = PathPoints();
  Vehicle* car = PlayerVehicle();
  // Driving() has also checked that the car and its controller exist, so the code below uses them
  // without asking again.
  if (!points || !Driving()) {
    wrongWay_ = turnedRound_ = stuckNow_ = canReset_ = false;
    againstSeconds_ = upsideSeconds_ = 0;
    return;
  }
  const float dt = Time().FixedDeltaTime();
  const platform::Transform& transform = car->GetTransform();
  nearest_ = NearestPoint(*points, transform.Position());
  const Vector3 along = PathDirection(*points, nearest_);
  const Vector3 facing = Flat(transform.Forward()).Normalized();
  const platform::RigidBody* body = car->carController->Body();
  const Vector3 velocity = body ? Flat(body->Velocity()) : Vector3{};
  // Against the path: going back along it, or facing back along it and not going forward.
  const float ahead = Vector3::Dot(velocity, along);
  // Rolling back at 3 counts, and so does standing still while facing back. Slipping back at 1
  // while facing forward does not, which spares a car that is only manoeuvring.
  const bool against = ahead < -2 || (ahead < 1 && Vector3::Dot(facing, along) < -0.5f);
  // One step that is not against the path starts the count again, so the warning needs an unbroken
  // stretch of wrongWaySeconds.
  againstSeconds_ = against ? againstSeconds_ + dt : 0;
  wrongWay_ = againstSeconds_ >= wrongWaySeconds;
  // A dot product under -0.5 means the car faces more than 120 degrees away from the path.
  turnedRound_ = Vector3::Dot(facing, along) < -0.5f;
  // An up vector with y below 0.3 is a tilt of more than about 72 degrees, so a car lying on its
  // side counts too.
  upsideSeconds_ = transform.Up().y < 0.3f ? upsideSeconds_ + dt : 0;
  // The opponents' rule for a car that has stopped against something: once it holds, it holds
  // until the car moves again.
  const float speed = car->carController->CurrentSpeed();
  if (stuck_.Reversing(car->carController->Throttle() - car->carController->Brake(), speed, dt)) stuckNow_ = true;
  if (std::fabs(speed) > 8) stuckNow_ = false;
  const bool seated = car->ragdoll && !(car->ragdoll->seatAttachment && car->ragdoll->seatAttachment->IsBroken());
  // Being turned round allows a reset at once, without the delay of the warning text. A driver
  // thrown from the seat or a reset already pending rules it out.
  canReset_ = seated && !car->resetPending && (turnedRound_ || stuckNow_ || upsideSeconds_ >= upsideDownSeconds);
}

void TrackReset::OnFrame() {
  const platform::InputDevice* input = GetEngine().Service<platform::InputDevice>();
  if (input && canReset_)
    for (int key : keys)
      if (input->GetKeyDown(key)) {
        ResetToTrack();
        break;
      }
  Show();
}

void TrackReset::Show() {
  if (platform::TextLabel* label = wrongWayText.Get()) label->SetText(wrongWay_ ? "WRONG WAY!" : "");
  if (platform::SceneObject* button = resetButton.Get())
    if (button->ActiveSelf() != canReset_) button->SetActive(canReset_);
}

void TrackReset::ResetToTrack() {
  const std::vector<Vector3>* points = PathPoints();
  Vehicle* car = PlayerVehicle();
  if (!canReset_ || !points || !car) return;
  // The point from the last physics step is used again if it still fits the path; otherwise it is
  // searched for anew.
  const int i = nearest_ >= 0 && nearest_ < static_cast<int>(points->size()) ? nearest_
                                                                             : NearestPoint(*points, car->GetTransform().Position());
  platform::Transform& transform = car->GetTransform();
  transform.SetPosition((*points)[i] + Vector3{0, 0.75f, 0});
  transform.SetRotation(platform::Quaternion::LookRotation(PathDirection(*points, i)));
  // Without this the car would carry its old speed and spin into the new place.
  if (platform::RigidBody* body = car->carController->Body()) {
    body->SetVelocity({});
    body->SetAngularVelocity({});
  }
  car->ResetRagdoll();
  // The old counts belong to the place the car has left. With canReset_ cleared, another press
  // does nothing until a physics step finds a new reason.
  stuck_ = {};
  stuckNow_ = wrongWay_ = turnedRound_ = canReset_ = false;
  againstSeconds_ = upsideSeconds_ = 0;
  Show();
}

}  // namespace ragdash
