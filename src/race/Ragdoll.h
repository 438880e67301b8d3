#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeBuilder.h"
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

  // Fastens the seat attachment to the car's body where the driver sits now.
  void AttachToSeat(platform::RigidBody* carBody);

  static void Describe(platform::TypeBuilder<Ragdoll>& t) {
    t.Field("hips", &Ragdoll::hips).Field("seatAttachment", &Ragdoll::seatAttachment);
  }
};

}  // namespace ragdash
