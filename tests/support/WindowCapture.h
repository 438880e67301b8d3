#pragma once

#include <optional>
#include <string>

#include "platform/window/Screenshot.h"
#include "platform/window/WindowOptions.h"

namespace ragdash::platform {
class Engine;
}

namespace ragdash::test {

// Window tests run under a display (scripts/test starts Xvfb when there is none); without one
// they skip.
bool HasDisplay();

// Runs the engine in a window for `frames` frames through the screenshot path of the windowed
// run (the PNG written and read back), feeding the engine's input state and pointer system (made
// when it has none), and returns the last frame; nothing when the run failed,
// with the reason in *error. The assets are the repository's unless the options name others.
// With RAGDASH_SCREENSHOT_DIR set, a copy of each frame is kept there, named after the test.
std::optional<platform::Screenshot> CaptureWindowed(platform::Engine& engine, int frames,
                                                    platform::WindowOptions options = {},
                                                    std::string* error = nullptr);

}  // namespace ragdash::test
