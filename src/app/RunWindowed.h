#pragma once

#include "platform/window/WindowOptions.h"

namespace ragdash::platform {
class Engine;
class InputState;
class PointerSystem;
}  // namespace ragdash::platform

namespace ragdash {
class CrashReplay;
}

namespace ragdash::app {

// Plays `engine` in a window: opens it, loads the start scene for its size, and runs the frame
// loop on the wall clock at the target frame rate (60 when the game leaves it open) until the
// window is closed or the engine asked to quit. The window feeds `input` and `pointers` (the
// engine's, as GameSetup installs them); sound and opening addresses are whatever the engine's
// services are. With `screenshotPath` set it instead steps `frames` frames (at least 1) of
// 1/60 s, saves the last one as a PNG and returns.
// Returns the process exit code: 0, or 1 after logging why the window or the picture failed.
// In the browser the run never returns: the page's animation frames play the game from then on
// (so `engine` must outlive the caller's frame; main's does).
int RunWindowed(platform::Engine& engine, platform::InputState& input, platform::PointerSystem& pointers,
                const platform::WindowOptions& options);

// Opens a window and steps frames of 1/60 s while `replay` saves its clip (through the engine's
// clip saver). Returns 0 when the clip was written, 1 after logging why not.
int SaveReplayClip(platform::Engine& engine, platform::InputState& input, platform::PointerSystem& pointers,
                   const platform::WindowOptions& options, CrashReplay& replay);

// Whether the game always plays in a window here, whatever the options and the environment
// say: in the browser, where the page is all there is.
bool AlwaysWindowed();

}  // namespace ragdash::app
