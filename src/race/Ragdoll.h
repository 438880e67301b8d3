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
// the driver belongs to.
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

  static void Describe(platform::TypeBuilder<Ragdoll>& t) {
    t.Field("hips", &Ragdoll::hips).Field("seatAttachment", &Ragdoll::seatAttachment);
  }

 private:
  struct Placement {
    platform::Ref<platform::SceneObject> object;
    platform::Vector3 localPosition;
    platform::Quaternion localRotation;
  };
  platform::Ref<platform::RigidBody> carBody_;
  std::vector<Placement> seated_;  // the root, then each body part, parents before children
};

}  // namespace ragdash
