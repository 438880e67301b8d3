/*
 * Turns one car's motion and collisions into sound through five outputs: three loops retuned in
 * OnFrame, and two that play single hits. Each frame first settles distance, pan and gain, then
 * feeds the controller's and body's readings to CarSoundModel and passes the results to Loop.
 * Contacts arrive separately through a physics listener and end in Hit, which uses the gain left
 * by the latest frame. A list kept per engine lets opponents rank themselves by distance, so that
 * only the nearest engines play.
 */
#include "race/CarSounds.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/time/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/Camera.h"
#include "race/CarContact.h"
#include "race/GroundCollision.h"
#include "race/Vehicle.h"

namespace ragdash {

void CarSounds::Describe(platform::TypeBuilder<CarSounds>& t) {
  t.Field("engineClip", &CarSounds::engineClip)
      .Field("squealClip", &CarSounds::squealClip)
      .Field("rumbleClip", &CarSounds::rumbleClip)
      .Field("impactClip", &CarSounds::impactClip)
      .Field("thudClip", &CarSounds::thudClip)
      .Field("seatBreakClip", &CarSounds::seatBreakClip)
      .Field("wheels", &CarSounds::wheels)
      .Field("nearDistance", &CarSounds::nearDistance)
      .Field("engineVolume", &CarSounds::engineVolume)
      .Field("squealVolume", &CarSounds::squealVolume)
      .Field("rumbleVolume", &CarSounds::rumbleVolume)
      .Field("hitVolume", &CarSounds::hitVolume)
      .Field("farDistance", &CarSounds::farDistance)
      .Field("audibleEngines", &CarSounds::audibleEngines)
      .Field("panWidth", &CarSounds::panWidth)
      .Field("minImpulse", &CarSounds::minImpulse)
      .Field("fullImpulse", &CarSounds::fullImpulse)
      .Field("driverMinImpulse", &CarSounds::driverMinImpulse)
      .Field("driverFullImpulse", &CarSounds::driverFullImpulse);
}

namespace {

using platform::Vector3;

// Every live car with sounds of one engine, so that each can rank itself among the others.
struct SoundingCars {
  // An entry turns empty when its car is gone; AmongNearest skips such entries, and the next car
  // to start clears them out.
  std::vector<platform::Ref<CarSounds>> cars;

  // Makes the list on an engine's first request and stores it there as a service, so cars of
  // separate engines never rank against each other.
  static std::vector<platform::Ref<CarSounds>>& Of(platform::Engine& engine) {
    if (auto* list = engine.Service<SoundingCars>()) return list->cars;
    auto list = std::make_shared<SoundingCars>();
    engine.SetService<SoundingCars>(list);
    return list->cars;
  }
};

// A hit this soon after the last one only sounds when it is louder: one crash, one bang.
constexpr double kHitGap = 0.12;
constexpr float kWheelProbe = 0.9f;  // metres below a wheel's centre that count as under it

}  // namespace

// The listener's lambda holds this object's pointer, so it has to go before the object does.
CarSounds::~CarSounds() { StopListening(); }

// Until this has run there are no outputs, and both OnFrame and Hit return early on that.
void CarSounds::OnFirstFrame() {
  engine_ = MakeOutput(engineClip, true);
  squeal_ = MakeOutput(squealClip, true);
  rumble_ = MakeOutput(rumbleClip, true);
  hits_ = MakeOutput(impactClip, false);
  driver_ = MakeOutput(thudClip, false);
  auto& cars = SoundingCars::Of(GetEngine());
  std::erase_if(cars, [](const platform::Ref<CarSounds>& c) { return !c; });
  cars.emplace_back(this);
}

// Each sound gets an output of its own, so that loops can overlap and keep separate pitch and
// volume.
platform::AudioOutput* CarSounds::MakeOutput(const platform::AudioClip& clip, bool loop) {
  auto* output = Object().AddBehaviour<platform::AudioOutput>();
  output->SetClip(clip);
  output->SetLoop(loop);
  output->SetPausesWithGame(true);
  return output;
}

void CarSounds::OnEnabled() { Listen(); }
// Stops the loops only; a hit already sounding is left alone. Clearing the flags makes Loop call
// Play again once the car is enabled.
void CarSounds::OnDisabled() {
  StopListening();
  for (auto* output : {engine_.Get(), squeal_.Get(), rumble_.Get()})
    if (output) output->Stop();
  enginePlaying_ = squealPlaying_ = rumblePlaying_ = false;
}

// A set world_ means the listener is registered, so repeated calls add no second one. OnFrame
// calls it again for as long as there was no world to listen to.
void CarSounds::Listen() {
  if (world_) return;
  world_ = platform::PhysicsWorld::Of(GetEngine());
  if (world_) world_->AddContactListener(this, [this](const platform::ContactReport& r) { OnContact(r); });
}

// Clearing world_ is what allows a later Listen to register again.
void CarSounds::StopListening() {
  if (world_) world_->RemoveContactListeners(this);
  world_ = nullptr;
}

// A car without a Vehicle counts as the player's: full gain, and no part in the ranking.
bool CarSounds::IsPlayer() const {
  const Vehicle* vehicle = vehicle_.Get();
  return !vehicle || !vehicle->isAI;
}

// Counts the active opponents nearer than this car: with audibleEngines at 3, two nearer ones
// leave it heard and three silence it. The other cars' distances are those of their own last
// OnFrame, so some may be a frame old.
bool CarSounds::AmongNearest(float distance) const {
  int nearer = 0;
  for (const auto& ref : SoundingCars::Of(GetEngine())) {
    const CarSounds* other = ref.Get();
    if (!other || other == this || other->IsPlayer() || !other->IsActiveAndEnabled()) continue;
    // Equal distances are settled by address; otherwise tied cars would all count as nearest and
    // more engines than allowed would play.
    if (other->distance_ < distance || (other->distance_ == distance && other < this)) ++nearer;
  }
  return nearer < audibleEngines;
}

// `playing` is the caller's flag for this output and spares a Play call each frame. A volume of
// next to nothing stops the loop rather than running it unheard.
void CarSounds::Loop(platform::AudioOutput& output, bool& playing, float volume, float pitch) {
  if (volume <= 0.001f) {
    if (playing) output.Stop();
    playing = false;
    return;
  }
  // Only what changed goes to the device: six cars' loops every frame add up.
  if (std::fabs(output.Pitch() - pitch) > 0.002f) output.SetPitch(pitch);
  // Set before Play below, so that a starting loop does not begin at its old level.
  if (std::fabs(output.Volume() - volume) > 0.002f) output.SetVolume(volume);
  // Now and then the device is asked, in case it was swapped or lost the voice.
  if (playing && frames_ % 30 == 0) playing = output.IsPlaying();
  if (!playing) output.Play();
  playing = true;
}

// Sets `counted` to the wheels that exist, the total Rumble measures the rough ones against.
int CarSounds::RoughWheels(int& counted) {
  counted = 0;
  if (!world_) return 0;
  const platform::RigidBody* body = body_.Get();
  // Every layer but the ragdolls', so that a driver lying under a wheel is not taken for the
  // ground.
  std::uint32_t mask = ~(1u << GroundCollision::kRagdollLayer);
  int rough = 0;
  for (const auto& ref : wheels) {
    platform::SceneObject* wheel = ref.Get();
    if (!wheel) continue;
    // Counted before the ray is cast, so a wheel in the air still belongs to the total: two on
    // grass and one airborne make 2 of 4.
    ++counted;
    auto hit = world_->Raycast(wheel->GetTransform().Position(), Vector3{0, -1, 0}, kWheelProbe, mask, body);
    if (!hit || !hit->collider) continue;
    const platform::SceneObject& ground = hit->collider->Object();
    if (ground.CompareTag("Kerb") || ground.CompareTag("Grass")) ++rough;
  }
  return rough;
}

void CarSounds::OnFrame() {
  if (!engine_) return;
  if (!vehicle_) vehicle_ = Object().GetBehaviour<Vehicle>();
  if (!world_) Listen();
  const platform::Camera* camera = platform::Camera::Main(GetEngine());
  Vector3 here = GetTransform().Position();
  // With no camera each car counts as being right at it.
  distance_ = camera ? Vector3::Distance(here, camera->Object().GetTransform().Position()) : 0.0f;
  float pan = 0;
  if (camera && distance_ > 0.01f) {
    const platform::Transform& eye = camera->Object().GetTransform();
    // Close by, a car straight under the camera is not flung to one side by a metre's offset.
    pan = panWidth * Vector3::Dot(here - eye.Position(), eye.Right()) / std::max(distance_, nearDistance);
    // With panWidth 0.8, a car 10 m straight to the right gets 0.8, while one only 1 m to the
    // right gets 0.8 * 1 / 5 = 0.16 at the default nearDistance. The clamp matters once panWidth
    // exceeds 1.
    pan = std::clamp(pan, -1.0f, 1.0f);
  }
  // Tiny changes are held back, except a return to exactly 0, which would otherwise leave the car
  // slightly off centre.
  if (std::fabs(pan - pan_) > 0.01f || (pan == 0 && pan_ != 0)) {
    pan_ = pan;
    for (auto* output : {engine_.Get(), squeal_.Get(), rumble_.Get(), hits_.Get(), driver_.Get()})
      if (output) output->SetPan(pan_);
  }
  gain_ = IsPlayer() ? 1.0f : CarSoundModel::DistanceGain(distance_, nearDistance, farDistance);

  if (!controller_) controller_ = Object().GetBehaviour<platform::VehicleController>();
  if (!body_) body_ = Object().GetBehaviour<platform::RigidBody>();
  const platform::VehicleController* controller = controller_.Get();
  const platform::RigidBody* body = body_.Get();
  const float speed = controller ? controller->CurrentSpeed() : 0.0f;
  const float top = controller ? controller->MaxSpeed() : 180.0f;
  tone_ = CarSoundModel::Engine(speed, top, controller ? controller->Throttle() : 0.0f);
  // Gain is tested first, so opponents out of earshot skip the walk through the list.
  engineAudible_ = gain_ > 0 && (IsPlayer() || AmongNearest(distance_));
  Loop(*engine_, enginePlaying_, engineAudible_ ? tone_.volume * gain_ * engineVolume : 0.0f, tone_.pitch);

  const bool onGround = controller && controller->WheelsOnGround() >= 2;
  float slide = 0;
  // The part of the velocity along the car's right is its slide; the sign is dropped, as left and
  // right squeal alike.
  if (body) slide = std::fabs(Vector3::Dot(body->Velocity(), GetTransform().Right()));
  const float squeal = CarSoundModel::Squeal(slide, controller ? controller->Brake() : 0.0f, speed, onGround);
  // Pitch follows the squeal before distance and mix, so a far car sounds quieter but not lower.
  Loop(*squeal_, squealPlaying_, squeal * gain_ * squealVolume, CarSoundModel::SquealPitch(squeal));

  // What lies under the wheels changes slowly next to the frame rate: looked at 10 times a
  // second, and only for the cars whose engines are heard.
  if (!engineAudible_ || std::fabs(speed) <= 5) {
    // Zeroed rather than kept, or the rumble would go on after the car slowed down or fell silent.
    roughWheels_ = 0;
  } else if (frames_ % 6 == 0) {
    roughWheels_ = RoughWheels(wheelsCounted_);
  }
  ++frames_;
  const float rumble = CarSoundModel::Rumble(roughWheels_, wheelsCounted_, speed) * gain_ * rumbleVolume;
  // Pitch climbs from 0.7 at rest to 1.45 at 150 km/h and stays there; 50 km/h gives 0.95.
  Loop(*rumble_, rumblePlaying_, rumble, 0.7f + std::min(std::fabs(speed), 150.0f) / 200.0f);

  // The seat letting go: the moment the driver is thrown.
  const Vehicle* vehicle = vehicle_.Get();
  const platform::Joint* seat = vehicle && vehicle->ragdoll ? vehicle->ragdoll->seatAttachment.Get() : nullptr;
  const bool broken = seat && seat->IsBroken();
  // Plays only on the change from whole to broken. A seat that breaks while the car is out of
  // earshot is not made up for later, since the flag below is updated regardless.
  if (broken && !seatWasBroken_ && gain_ > 0) {
    driver_->SetClip(seatBreakClip);
    driver_->SetVolume(gain_ * hitVolume);
    driver_->SetPitch(1);
    driver_->Play();
    // Counted as a thud, so that a driver's contact within kHitGap does not cut the breaking sound
    // short.
    lastThudAt_ = GetEngine().Time().RealTimeSinceStartup();
  }
  seatWasBroken_ = broken;
}

// Contacts can come before OnFrame has noticed the broken seat, so while seatWasBroken_ is false
// the joint itself is asked.
void CarSounds::OnContact(const platform::ContactReport& report) {
  CarContact contact = CarContact::Of(report, Object());
  if (contact.kind == CarContact::Kind::None) return;
  // A driver still in the seat only brushes the car; its thuds start once it is thrown.
  if (contact.kind == CarContact::Kind::Driver && !seatWasBroken_) {
    const Vehicle* vehicle = vehicle_.Get();
    const platform::Joint* seat = vehicle && vehicle->ragdoll ? vehicle->ragdoll->seatAttachment.Get() : nullptr;
    if (!seat || !seat->IsBroken()) return;
  }
  Hit(contact.impulse, contact.kind == CarContact::Kind::Driver);
}

void CarSounds::Hit(float impulse, bool driver) {
  float volume = driver ? CarSoundModel::Impact(impulse, driverMinImpulse, driverFullImpulse)
                        : CarSoundModel::Impact(impulse, minImpulse, fullImpulse);
  // gain_ starts at 0, so nothing sounds before the car's first full frame.
  volume *= gain_ * hitVolume;
  if (volume <= 0.001f || !hits_ || !driver_) return;
  const double now = GetEngine().Time().RealTimeSinceStartup();
  double& last = driver ? lastThudAt_ : lastHitAt_;
  // A negative time means none so far. Within the gap a car hit needs more volume than the last:
  // after one at 0.3, a 0.5 plays and a 0.2 is dropped. A driver's thud is dropped whatever its
  // volume.
  if (last >= 0 && now - last < kHitGap && (driver || volume <= lastHitVolume_)) return;
  last = now;
  platform::AudioOutput& output = driver ? *driver_ : *hits_;
  output.SetClip(driver ? thudClip : impactClip);
  // Harder hits sound a little deeper.
  output.SetPitch(1.15f - 0.3f * std::min(volume / std::max(hitVolume, 1e-3f), 1.0f));
  output.SetVolume(volume);
  output.Play();
  if (!driver) lastHitVolume_ = volume;
}

}  // namespace ragdash
