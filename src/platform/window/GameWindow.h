#pragma once

#include <memory>
#include <string>

#include "platform/window/Screenshot.h"
#include "platform/window/WindowOptions.h"

namespace ragdash::platform {

class Engine;
class InputState;
class PointerSystem;
class SdlWindow;

// What a frame loop needs of the window: an SDL window with an OpenGL context whose mouse,
// touches, keys, gamepads and tilt reach the engine's input state and pointer system, and in which
// the engine draws its frames. The engine's other systems and services are the caller's.
class GameWindow {
 public:
  // Opens the window, gives the engine its drawable size and adds the window's systems: its
  // events just before `input` and `pointers` (which the caller has added) so that they count in
  // the frame they arrive, and its renderer. Null with the reason in *error.
  static std::unique_ptr<GameWindow> Open(Engine& engine, const WindowOptions& options, InputState& input,
                                          PointerSystem& pointers, std::string* error);
  // The engine keeps the systems it was given; they let go of the window here.
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // The window was closed (or the desktop asked the game to quit).
  bool CloseRequested() const;
  // Shows the frame just drawn.
  void Present();
  // The frame just drawn, before it is shown.
  Screenshot ReadFrame() const;

 private:
  struct Systems;
  GameWindow(std::unique_ptr<SdlWindow> window, std::shared_ptr<Systems> systems);

  std::unique_ptr<SdlWindow> window_;
  std::shared_ptr<Systems> systems_;
};

}  // namespace ragdash::platform
