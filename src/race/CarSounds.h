#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "race/CarSoundModel.h"

namespace ragdash::platform {
class RigidBody;
class VehicleController;
}  // namespace ragdash::platform

namespace ragdash {

class Vehicle;

// The sounds of one car, heard from the main camera: the engine's loop following road speed,
// gear and throttle, the tyres' squeal in a slide, the rumble of kerbs ("Kerb") and grass
// ("Grass") under the wheels, hits scaled by their impulse, and its driver's seat breaking and
// thuds once thrown out. The player's engine is always heard; of the opponents only the
// `audibleEngines` nearest to the camera. Each car is heard from its side of the camera, up to
// `panWidth` of the way to one speaker. Everything is silent while the game is paused.
class CarSounds : public platform::Behaviour {
 public:
  platform::AudioClip engineClip;
  platform::AudioClip squealClip;
  platform::AudioClip rumbleClip;
  platform::AudioClip impactClip;
  platform::AudioClip thudClip;
  platform::AudioClip seatBreakClip;
  // The wheels' objects, for what lies under each.
  std::vector<platform::Ref<platform::SceneObject>> wheels;
  float nearDistance = 5;
  float farDistance = 90;
  // Each sound's level in the mix, so that a grid of engines does not drown the rest.
  float engineVolume = 0.35f;
  float squealVolume = 0.5f;
  float rumbleVolume = 0.6f;
  float hitVolume = 0.8f;
  int audibleEngines = 3;
  float panWidth = 0.8f;
  // Newton seconds: the car's body hits, then its driver's.
  float minImpulse = 400;
  float fullImpulse = 9000;
  float driverMinImpulse = 40;
  float driverFullImpulse = 600;

  ~CarSounds() override;

  // For tests and the race's own checks: the outputs this car plays through.
  platform::AudioOutput* EngineOutput() const { return engine_.Get(); }
  platform::AudioOutput* SquealOutput() const { return squeal_.Get(); }
  platform::AudioOutput* RumbleOutput() const { return rumble_.Get(); }
  platform::AudioOutput* HitOutput() const { return hits_.Get(); }
  platform::AudioOutput* DriverOutput() const { return driver_.Get(); }
  const EngineTone& Tone() const { return tone_; }
  bool EngineAudible() const { return engineAudible_; }
  // From the main camera, as of this frame.
  float Distance() const { return distance_; }
  // -1 all left .. 1 all right of the main camera, as of this frame.
  float Pan() const { return pan_; }

  // Plays a hit of `impulse` as this car's body (or its driver) took it.
  void Hit(float impulse, bool driver);

  static void Describe(platform::TypeBuilder<CarSounds>& t);

 protected:
  void OnFirstFrame() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

 private:
  platform::AudioOutput* MakeOutput(const platform::AudioClip& clip, bool loop);
  void Listen();
  void StopListening();
  void OnContact(const platform::ContactReport& report);
  bool IsPlayer() const;
  // Ranks this car among the opponents by distance to the camera.
  bool AmongNearest(float distance) const;
  int RoughWheels(int& counted);
  void Loop(platform::AudioOutput& output, bool& playing, float volume, float pitch);

  platform::Ref<platform::AudioOutput> engine_, squeal_, rumble_, hits_, driver_;
  platform::Ref<Vehicle> vehicle_;
  // The car's own, looked up again only while missing: a lookup every frame of every car added up.
  platform::Ref<platform::VehicleController> controller_;
  platform::Ref<platform::RigidBody> body_;
  platform::PhysicsWorld* world_ = nullptr;
  EngineTone tone_;
  float distance_ = 0;
  float pan_ = 0;
  float gain_ = 0;
  bool engineAudible_ = false;
  bool seatWasBroken_ = false;
  bool enginePlaying_ = false, squealPlaying_ = false, rumblePlaying_ = false;
  int roughWheels_ = 0, wheelsCounted_ = 0;
  long frames_ = 0;
  double lastHitAt_ = -1, lastThudAt_ = -1;
  float lastHitVolume_ = 0;
};

}  // namespace ragdash
