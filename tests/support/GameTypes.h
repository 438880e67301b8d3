#pragma once

namespace ragdash::test {

// Registers every behaviour type of the engine layer and of the game libraries by name, as the
// executable does before it loads a scene file.
void RegisterAllGameTypes();

}  // namespace ragdash::test
