#include "platform/window/SdlWindow.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/log/TextFormat.h"

namespace ragdash::platform {

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, std::string* error) {
  auto fail = [error](const std::string& what) {
    if (error) *error = Format("{0}: {1}", what, SDL_GetError());
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("no video");
#ifdef __EMSCRIPTEN__
  const bool es = true;  // the browser's WebGL2 is OpenGL ES 3.0
#else
  const bool es = options.openGlEs;
#endif
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int width = std::clamp(options.width, 16, 16384);
  int height = std::clamp(options.height, 16, 16384);
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        width, height, flags);
  if (!window) {
    auto result = fail("cannot open a window");
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return result;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    auto result = fail(es ? "no OpenGL ES 3.0 context" : "no OpenGL 3.3 core context");
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return result;
  }
  // Frames are paced by the frame driver; vertical sync would add a second, conflicting clock.
  SDL_GL_SetSwapInterval(0);
  return std::unique_ptr<SdlWindow>(new SdlWindow(window, context, options.fullscreen));
}

SdlWindow::~SdlWindow() {
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  SDL_DestroyWindow(window_);
  // SDL's video stays up for the rest of the process: shutting it down unloads the OpenGL
  // driver, which costs the next window a reload and leaves the driver's own unfreed memory
  // without a name for the leak checker.
}

int SdlWindow::DrawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return std::max(w, 1);
}

int SdlWindow::DrawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return std::max(h, 1);
}

void SdlWindow::SetFullscreen(bool fullscreen) {
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = fullscreen;
}

void SdlWindow::Present() { SDL_GL_SwapWindow(window_); }

std::uint32_t SdlWindow::WindowId() const { return SDL_GetWindowID(window_); }

}  // namespace ragdash::platform
