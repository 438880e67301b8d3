#include "platform/render/Particles.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene/BehaviourRegistry.h"
#include "platform/core/time/Engine.h"
#include "platform/render/RenderQuality.h"

namespace ragdash::platform {

const std::vector<Particles*>& Particles::AllEnabled(Engine& engine) { return engine.Registry<Particles>().Members(); }

Particles* Particles::Find(Engine& engine) {
  const auto& all = AllEnabled(engine);
  return all.empty() ? nullptr : all.front();
}

void Particles::OnRegistration(bool joined) { GetEngine().Registry<Particles>().JoinOrLeave(*this, joined); }

int Particles::Room() const {
  const float share = RenderQuality::Of(GetEngine()).Active().effects;
  return std::max(0, static_cast<int>(std::lround(static_cast<float>(std::max(capacity, 0)) * share)));
}

void Particles::Emit(const Particle& particle) {
  const auto room = static_cast<std::size_t>(Room());
  if (room == 0 || !(particle.life > 0)) return;
  if (live_.size() > room) live_.erase(live_.begin(), live_.begin() + static_cast<std::ptrdiff_t>(live_.size() - room));
  if (live_.capacity() < room) live_.reserve(room);  // once, not a little every frame
  if (live_.size() < room) {
    live_.push_back(particle);
    return;
  }
  // Full: the oldest goes. Particles are born in order and live about as long, so the one at the
  // front of the ring is near enough the oldest.
  oldest_ %= live_.size();
  live_[oldest_] = particle;
  oldest_ = (oldest_ + 1) % live_.size();
}

void Particles::Advance(float seconds) {
  if (!(seconds > 0)) return;
  for (Particle& p : live_) {
    p.age += seconds;
    if (p.kind == Kind::Spark) {
      p.velocity.y -= gravity * seconds;
    } else {
      // Dust is carried up a little and slowed by the air.
      p.velocity.y -= gravity * 0.1f * seconds;
      p.velocity = p.velocity * std::exp(-2.5f * seconds);
    }
    p.position = p.position + p.velocity * seconds;
  }
  std::erase_if(live_, [](const Particle& p) { return p.age >= p.life; });
  if (oldest_ >= live_.size()) oldest_ = 0;
}

void Particles::OnFrame() { Advance(GetEngine().Time().DeltaTime()); }

float Particles::Fade(const Particle& particle) {
  const float t = std::clamp(particle.age / std::max(particle.life, 1e-3f), 0.0f, 1.0f);
  return particle.kind == Kind::Spark ? 1 - t * t : (1 - t);
}

float Particles::SizeNow(const Particle& particle) {
  const float t = std::clamp(particle.age / std::max(particle.life, 1e-3f), 0.0f, 1.0f);
  // Dust spreads to three times its size; a spark's streak shortens as it slows.
  return particle.kind == Kind::Spark ? particle.size * (1 - 0.6f * t) : particle.size * (1 + 2 * t);
}

}  // namespace ragdash::platform
