#pragma once

namespace ragdash::app {

// Registers every behaviour type of the engine layer and the game by name, for scene files.
void RegisterAllTypes();

}  // namespace ragdash::app
