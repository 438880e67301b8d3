#pragma once

#include "platform/core/math/Color.h"
#include "platform/core/math/RandomSource.h"
#include "platform/core/math/Vector3.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/physics/PhysicsWorld.h"

namespace ragdash::platform {
class RigidBody;
class VehicleController;
}  // namespace ragdash::platform

namespace ragdash {

// What a car leaves behind and throws up, drawn through the scene's SkidMarks and Particles:
// tyre marks where a wheel slides on the road (sideways beyond `markSlide` metres a second at the
// tyre, or locked up under hard braking), dust off grass ("Grass") and kerbs ("Kerb") at speed,
// and sparks where its body scrapes a barrier ("Barrier"), for as long as it scrapes. It only
// looks and draws: the race runs the same with it or without it, and where the engine draws
// nothing (Engine::Drawn) it does nothing.
class CarEffects : public platform::Behaviour {
 public:
  float markSlide = 2.5f;      // m/s sideways at the tyre where marks begin
  float fullSlide = 7.0f;      // ... and where they are darkest
  float markWidth = 0.24f;
  float markStep = 0.6f;       // metres between the joints of a mark
  float dustSpeed = 20;        // km/h
  float dustRate = 16;         // puffs a second per wheel at 100 km/h on grass (half on kerbs)
  float sparkImpulse = 150;    // newton seconds: a hit this hard on a barrier throws sparks
  float sparkRate = 150;       // sparks a second while scraping at 100 km/h
  platform::Color grassDust = platform::Color{0.55f, 0.46f, 0.32f, 0.55f};
  platform::Color kerbDust = platform::Color{0.72f, 0.70f, 0.66f, 0.45f};
  platform::Color sparkColor = platform::Color{1.0f, 0.82f, 0.35f, 1.0f};

  ~CarEffects() override;

  // For tests: how hard each wheel (front left, front right, rear left, rear right) slid this
  // frame, 0..1, and whether the body is scraping a barrier.
  float WheelSlide(int wheel) const { return wheel >= 0 && wheel < 4 ? wheels_[wheel].slide : 0.0f; }
  bool Scraping() const { return scraping_; }

  static void Describe(platform::TypeBuilder<CarEffects>& t) {
    t.Field("markSlide", &CarEffects::markSlide)
        .Field("fullSlide", &CarEffects::fullSlide)
        .Field("markWidth", &CarEffects::markWidth)
        .Field("markStep", &CarEffects::markStep)
        .Field("dustSpeed", &CarEffects::dustSpeed)
        .Field("dustRate", &CarEffects::dustRate)
        .Field("sparkImpulse", &CarEffects::sparkImpulse)
        .Field("sparkRate", &CarEffects::sparkRate)
        .Field("grassDust", &CarEffects::grassDust)
        .Field("kerbDust", &CarEffects::kerbDust)
        .Field("sparkColor", &CarEffects::sparkColor);
  }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

 private:
  struct WheelState {
    bool marking = false;
    platform::Vector3 last;  // where the mark being laid got to
    float slide = 0;
    double slidAt = -1;   // game time it last slid
    float darkest = 0;    // the hardest slide along the mark's piece being laid
    float dustDue = 0;
  };
  void Listen();
  void StopListening();
  void OnContact(const platform::ContactReport& report);
  void Dust(WheelState& wheel, platform::Vector3 at, bool grass, float speedKmh, platform::Vector3 carVelocity,
            float seconds);
  void Sparks(platform::Vector3 at, int count, platform::Vector3 carVelocity);
  void Scrape(float speedKmh, platform::Vector3 carVelocity, float seconds);

  platform::Ref<platform::VehicleController> controller_;
  platform::Ref<platform::RigidBody> body_;
  platform::PhysicsWorld* world_ = nullptr;
  WheelState wheels_[4];
  // A generator of its own: the effects' randomness must not move the race's seeded numbers.
  platform::RandomSource random_{20240611u};
  bool scraping_ = false;
  double scrapeUntil_ = -1;
  platform::Vector3 scrapeSide_;  // the car's side towards the barrier
  float scrapeReach_ = 1;
  float sparksDue_ = 0;
};

}  // namespace ragdash
