#pragma once

namespace ragdash::app {

// Registers every behaviour type of the engine layer and of the game libraries by name, as the
// game does before it loads a scene file. The app sits above every game layer, so the whole list
// lives here.
void RegisterGameTypes();

}  // namespace ragdash::app
