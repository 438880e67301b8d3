#pragma once

namespace ragdash::platform {

// Registers the engine layer's own behaviour types (labels, images, controls, ...) by name.
void RegisterPlatformTypes();

}  // namespace ragdash::platform
