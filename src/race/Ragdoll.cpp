#include "race/Ragdoll.h"

namespace ragdash {

void Ragdoll::AttachToSeat(platform::RigidBody* carBody) {
  if (platform::Joint* joint = seatAttachment.Get()) joint->SetConnectedBody(carBody);
}

}  // namespace ragdash
