/*
 * Enters ten physics behaviour classes in the global type registry, each under a string equal to
 * its class name. The strings are separate from the C++ identifiers, so renaming a class leaves
 * its registered name unchanged until the literal is edited too.
 */
#include "platform/physics/RegisterPhysicsTypes.h"

#include "platform/core/reflect/TypeRegistry.h"
#include "platform/physics/AiDriver.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConvexHullCollider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WaypointContainer.h"

namespace ragdash::platform {

void RegisterPhysicsTypes() {
  auto& registry = TypeRegistry::Global();
  // The template argument picks the class and the literal its name; nothing here checks that the
  // two match.
  registry.Register<RigidBody>("RigidBody");
  registry.Register<BoxCollider>("BoxCollider");
  registry.Register<SphereCollider>("SphereCollider");
  registry.Register<CapsuleCollider>("CapsuleCollider");
  registry.Register<ConvexHullCollider>("ConvexHullCollider");
  registry.Register<MeshCollider>("MeshCollider");
  registry.Register<Joint>("Joint");
  registry.Register<VehicleController>("VehicleController");
  registry.Register<AiDriver>("AiDriver");
  registry.Register<WaypointContainer>("WaypointContainer");
}

}  // namespace ragdash::platform
