#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/window/WindowOptions.h"

struct SDL_Window;

namespace ragdash::platform {

// The game window and its OpenGL context (3.3 core, or ES 3.0 when asked and in the browser),
// current on the calling thread.
class SdlWindow {
 public:
  // Opens the window; nullptr with the reason in *error when no display or context can be had.
  static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string* error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Size of the drawing surface in pixels (may exceed the window size on high-density screens).
  int DrawableWidth() const;
  int DrawableHeight() const;
  bool Fullscreen() const { return fullscreen_; }
  void SetFullscreen(bool fullscreen);
  // Shows the frame just drawn.
  void Present();
  std::uint32_t WindowId() const;

 private:
  SdlWindow(SDL_Window* window, void* context, bool fullscreen)
      : window_(window), context_(context), fullscreen_(fullscreen) {}
  SDL_Window* window_;
  void* context_;
  bool fullscreen_;
};

}  // namespace ragdash::platform
