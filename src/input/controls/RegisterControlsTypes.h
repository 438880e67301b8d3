#pragma once

namespace ragdash {

// Registers the on-screen controls' behaviour types by name for scene files.
void RegisterControlsTypes();

}  // namespace ragdash
