#pragma once

#include <vector>

#include "platform/core/math/Vector3.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/Behaviour.h"

namespace ragdash::platform {

// Marks left on the ground, such as tyre marks: flat dark strips, each from one point to the
// next, kept in a ring so that once it is full the newest take the place of the oldest. A mark
// fades out over its last `fadeSeconds` of `lifeSeconds` (game time). The ring holds `capacity`
// marks times the active quality profile's `effects` share, so Low can keep fewer. The window
// draws the marks of every enabled one; headless they are only kept.
class SkidMarks : public Behaviour {
 public:
  struct Mark {
    Vector3 from;
    Vector3 to;
    float width = 0.25f;
    float strength = 1;  // 0..1, how dark when fresh
    double bornAt = 0;
  };

  int capacity = 600;
  float lifeSeconds = 40;
  float fadeSeconds = 10;

  // The first enabled one of `engine`, or null.
  static SkidMarks* Find(Engine& engine);
  static const std::vector<SkidMarks*>& AllEnabled(Engine& engine);

  // Lays a mark from `from` to `to`, now.
  void Add(Vector3 from, Vector3 to, float width, float strength);
  // The marks kept, oldest first.
  std::vector<Mark> InOrder() const;
  // The ring's storage in no order, for drawing without a copy.
  const std::vector<Mark>& Storage() const { return ring_; }
  int Count() const { return static_cast<int>(ring_.size()); }
  // How many the ring holds under the active quality profile.
  int Room() const;
  // How dark `mark` is at game time `now`: its strength until it starts to fade, 0 once gone.
  float StrengthAt(const Mark& mark, double now) const;
  void Clear();

  static void Describe(TypeBuilder<SkidMarks>& t) {
    t.Field("capacity", &SkidMarks::capacity)
        .Field("lifeSeconds", &SkidMarks::lifeSeconds)
        .Field("fadeSeconds", &SkidMarks::fadeSeconds);
  }

 protected:
  void OnRegistration(bool joined) override;

 private:
  std::vector<Mark> ring_;
  std::size_t oldest_ = 0;  // where the next mark goes once the ring is full
};

}  // namespace ragdash::platform
