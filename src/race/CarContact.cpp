#include "race/CarContact.h"

#include "platform/core/scene/SceneObject.h"
#include "platform/physics/Collider.h"
#include "race/GroundCollision.h"
#include "race/Vehicle.h"

namespace ragdash {

CarContact CarContact::Of(const platform::ContactReport& report, platform::SceneObject& car) {
  platform::Collider* sides[2] = {report.a, report.b};
  for (int i = 0; i < 2; ++i) {
    platform::SceneObject& mine = sides[i]->Object();
    platform::SceneObject& other = sides[1 - i]->Object();
    if (mine.Root() != &car) continue;
    const bool myDriver = mine.Layer() == GroundCollision::kRagdollLayer;
    const bool otherDriver = other.Layer() == GroundCollision::kRagdollLayer;
    // The driver against its own seat, or its own limbs: the ride, not a hit.
    if (other.Root() == &car) return {};
    if (!myDriver && otherDriver) return {};  // another car's driver bouncing off: too small to hear
    CarContact contact;
    contact.kind = myDriver ? Kind::Driver : Kind::Body;
    contact.impulse = report.impulse;
    contact.other = &other;
    platform::SceneObject* otherRoot = other.Root();
    contact.otherIsCar = !otherDriver && otherRoot && otherRoot->GetBehaviour<Vehicle>() != nullptr;
    return contact;
  }
  return {};
}

}  // namespace ragdash
