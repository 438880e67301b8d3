#pragma once

#include "platform/window/WindowOptions.h"

namespace ragdash::platform {

class Engine;

// Plays `engine` in a window: opens it with an OpenGL context, draws every frame, feeds the mouse,
// touches, keys, gamepads and tilt into the engine and plays its sound, running the frame loop
// on the wall clock at the target frame rate (60 when the game leaves it open) until the window
// is closed or the engine asked to quit; meanwhile addresses the game opens go to the desktop
// (SdlSystemServices), and the engine's own system services are back afterwards. With
// `screenshotPath` set it instead steps `frames` frames (at least 1) of 1/60 s, saves the last
// one as a PNG and returns (opening nothing).
// Returns the process exit code: 0, or 1 after logging why the window or the picture failed.
// In the browser the run never returns: the page's animation frames play the game from then on
// (so `engine` must outlive the caller's frame; main's does).
int RunWindowed(Engine& engine, const WindowOptions& options);

// Whether the game always plays in a window here, whatever the options and the environment
// say: in the browser, where the page is all there is.
bool AlwaysWindowed();

}  // namespace ragdash::platform
