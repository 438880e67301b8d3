#pragma once

#include "app/AppOptions.h"

namespace ragdash::platform {
class Engine;
}

namespace ragdash::app {

class GameSetup;

// Plays without a window on the virtual clock and prints what happened; returns the exit code.
// From the menu it plays the first open career race through the menu's own buttons; started in a
// race scene (--scene) it plays a quick race there; any other scene runs --frames frames (8 by
// default). A play that does not reach the menu again within --frames frames exits with 1.
int RunHeadless(platform::Engine& engine, GameSetup& setup, const AppOptions& options);

}  // namespace ragdash::app
