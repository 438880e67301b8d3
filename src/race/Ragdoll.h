#pragma once

#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/math/Quaternion.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/math/Vector3.h"
#include "platform/physics/Joint.h"

namespace ragdash {

class Vehicle;

// At the root of every driver template: the hips under which the body parts hang, and the car
// the driver belongs to. A seated driver moves as one body: the parts' own bodies are switched
// off, so their colliders ride in the hips' body, which carries the whole driver's mass on the
// seat joint. When a hard crash breaks the seat, every part gets its own body back, moving as
// the driver moved, and the driver flies loose-limbed.
class Ragdoll : public platform::Behaviour {
 public:
  platform::Ref<platform::SceneObject> hips;
  platform::Ref<Vehicle> parentVehicle;
  // The joint on the hips that holds the driver on the seat; a hard crash breaks it.
  platform::Ref<platform::Joint> seatAttachment;

  // Fastens the seat attachment to the car's body where the driver sits now, and remembers that
  // pose as the seated one.
  void AttachToSeat(platform::RigidBody* carBody);
  // Every body part back in its seated pose, moving with the car, the seat fastened again.
  void Seat();
  // Every body part moving with the car where it is now.
  void MatchCarMotion();
  // True while the driver moves as one body on the seat.
  bool IsFolded() const { return folded_; }
  // True while the seat holds the driver: not thrown out.
  bool IsSeated() const;

  static void Describe(platform::TypeBuilder<Ragdoll>& t) {
    t.Field("hips", &Ragdoll::hips).Field("seatAttachment", &Ragdoll::seatAttachment);
  }

 protected:
  void OnPhysicsStep() override;

 private:
  void Fold();
  void Unfold();

  struct Placement {
    platform::Ref<platform::SceneObject> object;
    platform::Vector3 localPosition;
    platform::Quaternion localRotation;
  };
  platform::Ref<platform::RigidBody> carBody_;
  std::vector<Placement> seated_;  // the root, then each body part, parents before children
  platform::Ref<platform::RigidBody> hipsBody_;
  std::vector<platform::Ref<platform::RigidBody>> limbs_;  // every part's body but the hips'
  std::vector<platform::RigidBody*> parts_;  // MatchCarMotion's walk, kept between calls
  float hipsMass_ = 0;
  bool hipsSwept_ = false;  // the hips' own continuous collision, off while seated
  bool folded_ = false;
};

}  // namespace ragdash
