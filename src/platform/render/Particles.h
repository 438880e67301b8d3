#pragma once

#include <vector>

#include "platform/core/math/Color.h"
#include "platform/core/math/Vector3.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/Behaviour.h"

namespace ragdash::platform {

// Short-lived specks thrown off by the game: puffs of dust that rise, spread and thin out, and
// sparks that fly, fall and stay bright. They move in game time (still while paused, slow in
// slow motion). At most `capacity` times the active quality profile's `effects` share live at
// once; past that a new one takes the place of the oldest. The window draws the particles of
// every enabled one (dust as soft discs facing the camera, sparks as streaks along their flight);
// headless they are only kept.
class Particles : public Behaviour {
 public:
  enum class Kind { Dust, Spark };
  struct Particle {
    Kind kind = Kind::Dust;
    Vector3 position;
    Vector3 velocity;
    float size = 0.5f;  // metres across (dust) or long (sparks), when born
    Color color;
    float age = 0;
    float life = 1;  // seconds
  };

  int capacity = 160;
  float gravity = 9.81f;  // sparks fall; dust drifts with a tenth of it

  static Particles* Find(Engine& engine);
  static const std::vector<Particles*>& AllEnabled(Engine& engine);

  void Emit(const Particle& particle);
  const std::vector<Particle>& Live() const { return live_; }
  int Room() const;
  // Moves every particle on by `seconds` and lets the spent go; the frame does this itself.
  void Advance(float seconds);
  // How much of a particle shows, 1 when born .. 0 when spent, and its size now.
  static float Fade(const Particle& particle);
  static float SizeNow(const Particle& particle);

  static void Describe(TypeBuilder<Particles>& t) {
    t.Field("capacity", &Particles::capacity).Field("gravity", &Particles::gravity);
  }

 protected:
  void OnFrame() override;
  void OnRegistration(bool joined) override;

 private:
  std::vector<Particle> live_;
  std::size_t oldest_ = 0;
};

}  // namespace ragdash::platform
