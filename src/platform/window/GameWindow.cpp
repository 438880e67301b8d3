/*
 * Ties an SDL window, its input and its OpenGL renderer to an engine that outlives them. Open
 * builds the parts in order and registers one shared Systems object both as a frame system and as
 * the capture service. The frame loop then lets the engine draw, may read the frame, and calls
 * Present. Destroying the window empties the shared object, while the engine keeps its hold on it.
 */
#include "platform/window/GameWindow.h"

#include "platform/core/log/TextFormat.h"
#include "platform/core/time/Engine.h"
#include "platform/core/time/EngineSystem.h"
#include "platform/system/AssetDirectory.h"
#include "platform/input/InputState.h"
#include "platform/render/FrameCapture.h"
#include "platform/ui/PointerSystem.h"
#include "platform/window/GlRenderer.h"
#include "platform/window/SdlInput.h"
#include "platform/window/SdlWindow.h"

namespace ragdash::platform {

// The engine keeps its systems for its whole life, the window only for the run: the engine holds
// this stand-in, which forwards while the window is open and does nothing after.
// It also serves the frames it draws to those that ask (clips).
struct GameWindow::Systems : EngineSystem, FrameCapture {
  std::shared_ptr<SdlInput> input;
  std::shared_ptr<GlRenderer> renderer;
  bool requested = false;
  bool captured = false;
  Screenshot frame;

  void OnFrameStart(Engine& engine) override {
    if (input) input->OnFrameStart(engine);
  }
  void OnDraw(Engine& engine) override {
    if (!renderer) return;
    renderer->OnDraw(engine);
    if (requested) {
      // Read straight after drawing, because the back buffer's contents are undefined once it has
      // been presented.
      frame = renderer->ReadFrame();
      requested = false;
      captured = true;
    }
  }
  // A new request discards a captured frame that nobody has taken yet.
  void RequestFrame() override {
    requested = true;
    captured = false;
  }
  // Hands out a captured frame once. On false the caller's arguments are left as they were; on
  // true the pixels are swapped, not copied.
  bool TakeFrame(int& width, int& height, std::vector<std::uint8_t>& rgba) override {
    if (!captured) return false;
    captured = false;
    width = frame.width;
    height = frame.height;
    rgba.swap(frame.rgba);
    return true;
  }
};

GameWindow::GameWindow(std::unique_ptr<SdlWindow> window, std::shared_ptr<Systems> systems)
    : window_(std::move(window)), systems_(std::move(systems)) {}

// The body runs before the members are destroyed, so input and renderer are let go while the
// window still exists.
GameWindow::~GameWindow() {
  systems_->input.reset();
  systems_->renderer.reset();
}

std::unique_ptr<GameWindow> GameWindow::Open(Engine& engine, const WindowOptions& options, InputState& input,
                                             PointerSystem& pointers, std::string* error) {
  std::string reason;
  std::unique_ptr<SdlWindow> window = SdlWindow::Open(options, &reason);
  if (!window) {
    if (error) *error = Format("window: {0}", reason);
    return nullptr;
  }
  auto systems = std::make_shared<Systems>();
  // The renderer comes after the window, which brings the OpenGL context. Up to here a failure
  // returns without having changed the engine's size, systems or services.
  systems->renderer = GlRenderer::Create(AssetDirectory::Of(engine).Path(), &reason);
  if (!systems->renderer) {
    if (error) *error = Format("window: {0}", reason);
    return nullptr;
  }
  engine.SetScreenSize(window->DrawableWidth(), window->DrawableHeight());
  systems->input = std::make_shared<SdlInput>(*window, input, pointers);
  systems->input->SetPauseHandler(options.onPauseRequested);
  engine.AddSystemBefore(systems, {&input, &pointers});
  engine.SetService<FrameCapture>(systems);
  // The constructor is private, which std::make_unique could not reach.
  return std::unique_ptr<GameWindow>(new GameWindow(std::move(window), std::move(systems)));
}

bool GameWindow::CloseRequested() const { return systems_->input->CloseRequested(); }

void GameWindow::Present() { window_->Present(); }

Screenshot GameWindow::ReadFrame() const { return systems_->renderer->ReadFrame(); }

}  // namespace ragdash::platform
