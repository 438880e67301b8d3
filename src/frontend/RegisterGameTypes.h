#pragma once

namespace ragdash {

// Registers every behaviour type of the engine layer and of the game libraries by name, as the
// executable does before it loads a scene file. The front end is the outermost game layer, so the
// whole list lives here.
void RegisterGameTypes();

}  // namespace ragdash
