#include "race/CarEffects.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/Particles.h"
#include "platform/render/SkidMarks.h"
#include "race/CarContact.h"
#include "race/GroundCollision.h"

namespace ragdash {
namespace {

using platform::Vector3;

constexpr float kKmh = 3.6f;
// A mark's next joint this far from the last is a jump (a reset, a flight): a new mark starts.
constexpr float kMarkBreak = 3.0f;
constexpr float kScrapeSpeed = 12;  // km/h: slower than this a barrier is leant on, not scraped
constexpr double kScrapeHold = 0.12;  // seconds a scrape lasts past its last touch
constexpr double kSlideHold = 0.1;    // seconds a mark goes on past the last moment of sliding

bool IsTagged(const platform::SceneObject* object, const char* tag) { return object && object->CompareTag(tag); }

}  // namespace

CarEffects::~CarEffects() { StopListening(); }

void CarEffects::OnEnabled() { Listen(); }
void CarEffects::OnDisabled() {
  StopListening();
  for (WheelState& wheel : wheels_) wheel = {};
  scraping_ = false;
}

void CarEffects::Listen() {
  if (world_ || !GetEngine().Drawn()) return;
  world_ = platform::PhysicsWorld::Of(GetEngine());
  if (world_) world_->AddContactListener(this, [this](const platform::ContactReport& r) { OnContact(r); });
}

void CarEffects::StopListening() {
  if (world_) world_->RemoveContactListeners(this);
  world_ = nullptr;
}

void CarEffects::OnFrame() {
  const float seconds = GetEngine().Time().DeltaTime();
  if (!(seconds > 0)) return;  // paused
  if (!GetEngine().Drawn()) return;  // marks, dust and sparks are only seen
  if (!world_) Listen();
  if (!controller_) controller_ = Object().GetBehaviour<platform::VehicleController>();
  if (!body_) body_ = Object().GetBehaviour<platform::RigidBody>();
  const platform::VehicleController* controller = controller_.Get();
  const platform::RigidBody* body = body_.Get();
  if (!controller || !body) return;
  const platform::Transform& transform = GetTransform();
  const Vector3 velocity = body->Velocity();
  const Vector3 spin = body->AngularVelocity();
  const Vector3 centre = transform.TransformPoint(body->CenterOfMass());
  const Vector3 right = transform.Right();
  const float speed = controller->CurrentSpeed();
  // Locked wheels under hard braking at speed scrub the road as a slide does.
  const float braking = std::clamp((controller->Brake() - 0.5f) * 2, 0.0f, 1.0f) *
                        std::clamp((std::fabs(speed) - 40) / 40, 0.0f, 1.0f);
  platform::SkidMarks* marks = platform::SkidMarks::Find(GetEngine());
  const double now = GetEngine().Time().Time();

  for (int i = 0; i < 4; ++i) {
    WheelState& wheel = wheels_[i];
    const platform::VehicleController::WheelContact contact = controller->Wheel(i);
    wheel.slide = 0;
    if (!contact.onGround) {
      wheel.marking = false;
      continue;
    }
    const Vector3 at = contact.point;
    const Vector3 tyre = velocity + Vector3::Cross(spin, at - centre);
    const float sideways = std::fabs(Vector3::Dot(tyre, right));
    const float slide = std::clamp((sideways - markSlide) / std::max(fullSlide - markSlide, 0.1f), 0.0f, 1.0f);
    wheel.slide = std::max({slide, braking, std::clamp((contact.skid - 0.5f) * 2, 0.0f, 1.0f)});
    const platform::SceneObject* ground = contact.ground.Get();
    const bool grass = IsTagged(ground, "Grass");
    const bool kerb = IsTagged(ground, "Kerb");

    if (grass || kerb) Dust(wheel, at, grass, speed, velocity, seconds);
    // A slide read frame by frame flickers as the tyre grips and lets go between physics steps:
    // a mark goes on over a moment's grip.
    if (wheel.slide > 0) {
      wheel.slidAt = now;
      wheel.darkest = std::max(wheel.darkest, wheel.slide);
    }
    const bool sliding = wheel.slidAt >= 0 && now - wheel.slidAt < kSlideHold;
    if (grass || !sliding || !marks) {
      wheel.marking = false;
      wheel.darkest = 0;
      continue;
    }
    if (!wheel.marking || Vector3::Distance(wheel.last, at) > kMarkBreak) {
      wheel.marking = true;
      wheel.last = at;
      continue;
    }
    if (Vector3::Distance(wheel.last, at) < markStep) continue;
    marks->Add(wheel.last, at, markWidth, 0.45f + 0.55f * wheel.darkest);
    wheel.last = at;
    wheel.darkest = wheel.slide;
  }
  Scrape(speed, velocity, seconds);
}

void CarEffects::Dust(WheelState& wheel, Vector3 at, bool grass, float speedKmh, Vector3 carVelocity, float seconds) {
  const float fast = std::fabs(speedKmh);
  if (fast < dustSpeed) {
    wheel.dustDue = 0;
    return;
  }
  platform::Particles* particles = platform::Particles::Find(GetEngine());
  if (!particles) return;
  // A slide throws up more than rolling does.
  wheel.dustDue += dustRate * (grass ? 1.0f : 0.5f) * fast / 100 * (1 + wheel.slide) * seconds;
  for (; wheel.dustDue >= 1; wheel.dustDue -= 1) {
    platform::Particles::Particle puff;
    puff.kind = platform::Particles::Kind::Dust;
    puff.position = at + Vector3{random_.Range(-0.2f, 0.2f), 0.15f, random_.Range(-0.2f, 0.2f)};
    puff.velocity = carVelocity * 0.15f +
                    Vector3{random_.Range(-1.0f, 1.0f), random_.Range(0.8f, 1.8f), random_.Range(-1.0f, 1.0f)};
    puff.size = random_.Range(0.45f, 0.75f);
    puff.color = grass ? grassDust : kerbDust;
    puff.life = random_.Range(0.8f, 1.4f);
    particles->Emit(puff);
  }
}

void CarEffects::Sparks(Vector3 at, int count, Vector3 carVelocity) {
  platform::Particles* particles = platform::Particles::Find(GetEngine());
  if (!particles) return;
  for (int k = 0; k < count; ++k) {
    platform::Particles::Particle spark;
    spark.kind = platform::Particles::Kind::Spark;
    spark.position = at;
    spark.velocity = carVelocity * 0.6f +
                     Vector3{random_.Range(-3.0f, 3.0f), random_.Range(1.0f, 4.0f), random_.Range(-3.0f, 3.0f)};
    spark.size = random_.Range(0.3f, 0.6f);
    spark.color = sparkColor;
    spark.life = random_.Range(0.25f, 0.55f);
    particles->Emit(spark);
  }
}

void CarEffects::OnContact(const platform::ContactReport& report) {
  if (!GetEngine().Drawn()) return;
  const CarContact contact = CarContact::Of(report, Object());
  if (contact.kind != CarContact::Kind::Body || contact.otherIsCar || !IsTagged(contact.other, "Barrier")) return;
  const platform::RigidBody* body = body_.Get();
  const Vector3 velocity = body ? body->Velocity() : Vector3{};
  const float speed = velocity.Length() * kKmh;
  if (contact.impulse < sparkImpulse && speed < kScrapeSpeed) return;
  // A bang throws a shower; the scrape that may follow keeps them coming.
  Sparks(report.point, std::clamp(static_cast<int>(4 + contact.impulse / 400), 4, 16), velocity);
  // A scrape runs along a side of the car: the ray that follows it looks out of that side.
  const Vector3 right = GetTransform().Right();
  const float across = Vector3::Dot(report.point - GetTransform().Position(), right);
  scrapeSide_ = across >= 0 ? right : right * -1.0f;
  scrapeReach_ = std::fabs(across) + 0.4f;
  scrapeUntil_ = GetEngine().Time().Time() + kScrapeHold;
  scraping_ = true;
}

void CarEffects::Scrape(float speedKmh, Vector3 carVelocity, float seconds) {
  if (!scraping_) return;
  const double now = GetEngine().Time().Time();
  if (!world_ || std::fabs(speedKmh) < kScrapeSpeed) {
    scraping_ = false;
    return;
  }
  // Still against it? A short ray from the car's middle out towards where it touched.
  const Vector3 from = GetTransform().Position();
  const std::uint32_t mask = ~(1u << GroundCollision::kRagdollLayer);
  auto hit = world_->Raycast(from, scrapeSide_, scrapeReach_, mask, body_.Get());
  if (hit && hit->collider && IsTagged(&hit->collider->Object(), "Barrier")) scrapeUntil_ = now + kScrapeHold;
  if (now > scrapeUntil_) {
    scraping_ = false;
    return;
  }
  const Vector3 at = hit ? hit->point : from + scrapeSide_ * scrapeReach_;
  sparksDue_ += sparkRate * std::fabs(speedKmh) / 100 * seconds;
  const int count = static_cast<int>(sparksDue_);
  sparksDue_ -= static_cast<float>(count);
  if (count > 0) Sparks(at, count, carVelocity);
}

}  // namespace ragdash
