#pragma once

#include <functional>
#include <map>

#include "platform/core/time/EngineSystem.h"
#include "platform/core/math/Vector2.h"

union SDL_Event;

namespace ragdash::platform {

class InputState;
class PointerSystem;
class SdlWindow;

// Reads the window's events at the start of every frame: the mouse and touch fingers go to the
// pointer system (the mouse is pointer 0, fingers 1, 2, ...); keys, mouse buttons, gamepad
// buttons and sticks, pointer motion and the accelerometer go to the input state (without an
// accelerometer the steering axis tilts an imaginary phone); window resizes set the engine's
// screen size. Escape (or a gamepad's start button) asks for a pause; closing the window asks
// the run to end. While the stand-in advert covers the screen, pointer presses go nowhere. Add
// it to the engine before the input state and the pointer system, so events count in the frame
// they arrive in.
class SdlInput : public EngineSystem {
 public:
  SdlInput(SdlWindow& window, InputState& input, PointerSystem& pointers);
  ~SdlInput() override;
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  void OnFrameStart(Engine& engine) override;
  // One event, as OnFrameStart handles it.
  void HandleEvent(Engine& engine, const SDL_Event& event);

  bool CloseRequested() const { return closeRequested_; }
  bool HasAccelerometer() const { return accelerometer_ != nullptr; }
  void SetPauseHandler(std::function<void()> handler) { onPause_ = std::move(handler); }

  // The platform's key code of an SDL key, or 0 for a key the platform does not define.
  static int KeyCodeOf(int sdlKey);

 private:
  Vector2 WindowToScreen(Engine& engine, float x, float y) const;
  int FingerPointer(long long finger);
  void OpenDevices();
  void ReadDevices();
  // HandleEvent's steps, one kind of event each.
  void OnWindowEvent(Engine& engine, const SDL_Event& event);
  void OnMouseButton(Engine& engine, const SDL_Event& event);
  void OnMouseMotion(Engine& engine, const SDL_Event& event);
  void OnFinger(Engine& engine, const SDL_Event& event);
  void OnKey(const SDL_Event& event);
  void OnControllerDevice(const SDL_Event& event);
  void OnControllerButton(const SDL_Event& event);

  SdlWindow& window_;
  InputState& input_;
  PointerSystem& pointers_;
  std::map<long long, int> fingers_;  // SDL finger id -> pointer id
  std::map<int, void*> controllers_;  // joystick instance id -> SDL_GameController
  void* accelerometer_ = nullptr;     // SDL_Sensor
  bool closeRequested_ = false;
  std::function<void()> onPause_;
};

}  // namespace ragdash::platform
