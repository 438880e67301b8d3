#pragma once

namespace ragdash::platform {

// Registers the physics, vehicle and camera-follow behaviours by name (called by
// RegisterPlatformTypes).
void RegisterPhysicsTypes();

}  // namespace ragdash::platform
