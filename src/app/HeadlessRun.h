#pragma once

#include "app/AppOptions.h"

namespace ragdash::platform {
class Engine;
}

namespace ragdash::app {

class GameSetup;

// Plays without a window on the virtual clock and prints what happened; returns the exit code.
int RunHeadless(platform::Engine& engine, GameSetup& setup, const AppOptions& options);

}  // namespace ragdash::app
