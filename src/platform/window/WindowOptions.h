#pragma once

#include <functional>
#include <string>

namespace ragdash::platform {

// How the game window opens and how a windowed run ends.
struct WindowOptions {
  std::string title = "Ragdash";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  // Not shown on the desktop (screenshots and tests); drawing still happens.
  bool hidden = false;
  // An OpenGL ES 3.0 context instead of desktop OpenGL 3.3 core (the browser always has ES).
  bool openGlEs = false;
  // When set: render `frames` frames, save them as a PNG here, and return.
  std::string screenshotPath;
  int frames = 0;
  // When set: the scene loaded once the engine has the window's screen size, so that it is laid
  // out for the real window from its first hook on; a scene that does not load ends the run (1).
  std::string startScene;
  // Escape (or a gamepad's start button) was pressed: the game's pause request.
  std::function<void()> onPauseRequested;
};

}  // namespace ragdash::platform
