#pragma once

#include "platform/physics/PhysicsWorld.h"

namespace ragdash::platform {
class SceneObject;
}

namespace ragdash {

// What a contact means to one car: its body hit something (another car, a barrier, the ground
// after a jump), or its driver, out of the seat, hit something that is not the car. The driver
// is a child of the car, so both share the car's root; body parts are told by their layer.
struct CarContact {
  enum class Kind { None, Body, Driver };
  Kind kind = Kind::None;
  float impulse = 0;
  bool otherIsCar = false;
  platform::SceneObject* other = nullptr;  // what it hit, for this report only

  static CarContact Of(const platform::ContactReport& report, platform::SceneObject& car);
};

}  // namespace ragdash
