/*
 * Turns SDL's events and device readings into the engine's input state and pointer presses. Each
 * frame start first drains the event queue, which updates keys, buttons, pointers and the set of
 * open gamepads, and then reads the devices that are polled: the stick, the triggers and the tilt.
 * Mouse and finger positions are both converted to screen pixels with y up before the pointer
 * system gets them. A close request is only noted here, for the frame loop to act on.
 */
#include "platform/window/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/time/Engine.h"
#include "platform/input/InputState.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/PointerSystem.h"
#include "platform/window/AdvertOverlay.h"
#include "platform/window/SdlWindow.h"

#ifdef __EMSCRIPTEN__
#include <optional>

#include "platform/browser/DeviceMotion.h"
#endif

namespace ragdash::platform {
namespace {

// A stick's range reaches -32768, which divides to just below -1; the clamp trims it.
float AxisValue(SDL_GameController* controller, SDL_GameControllerAxis axis) {
  return std::clamp(SDL_GameControllerGetAxis(controller, axis) / 32767.0f, -1.0f, 1.0f);
}

// Gamepad buttons in the usual joystick numbering (A, B, X, Y, shoulders, back, start, sticks).
int JoystickButtonOf(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return KeyCode::JoystickButton0;
    case SDL_CONTROLLER_BUTTON_B: return KeyCode::JoystickButton0 + 1;
    case SDL_CONTROLLER_BUTTON_X: return KeyCode::JoystickButton0 + 2;
    case SDL_CONTROLLER_BUTTON_Y: return KeyCode::JoystickButton0 + 3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return KeyCode::JoystickButton0 + 4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return KeyCode::JoystickButton0 + 5;
    case SDL_CONTROLLER_BUTTON_BACK: return KeyCode::JoystickButton0 + 6;
    case SDL_CONTROLLER_BUTTON_START: return KeyCode::JoystickButton0 + 7;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return KeyCode::JoystickButton0 + 8;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return KeyCode::JoystickButton0 + 9;
    default: return KeyCode::None;
  }
}

}  // namespace

// Gives the key code for an SDL key, or None for one the game has no code for, which OnKey then
// leaves out of the input state. Function keys keep their distance from F1, so F5 becomes F1 + 4.
int SdlInput::KeyCodeOf(int sdlKey) {
  // SDL numbers keys with a character by that character, as the platform does.
  if (sdlKey >= 8 && sdlKey <= 127) {
    // Letters have one code whatever their case: 'A' (65) becomes 'a' (97).
    if (sdlKey >= 'A' && sdlKey <= 'Z') return sdlKey - 'A' + 'a';
    return sdlKey;
  }
  if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12) return KeyCode::F1 + (sdlKey - SDLK_F1);
  switch (sdlKey) {
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_KP_ENTER: return KeyCode::Return;
    default: return KeyCode::None;
  }
}

SdlInput::SdlInput(SdlWindow& window, InputState& input, PointerSystem& pointers)
    : window_(window), input_(input), pointers_(pointers) {
  // SDL counts these initialisations, so the destructor must quit the same two subsystems once.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
  OpenDevices();
}

SdlInput::~SdlInput() {
  // Devices are closed while their subsystems still run; quitting first would leave these pointers
  // dangling.
  for (auto& [id, controller] : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller));
  if (accelerometer_) SDL_SensorClose(static_cast<SDL_Sensor*>(accelerometer_));
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

// Opens the gamepads already connected, keyed by instance id because that is what removal events
// carry. Joysticks without a gamepad mapping are skipped, and the first accelerometer that opens
// ends the sensor search.
void SdlInput::OpenDevices() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    if (SDL_GameController* controller = SDL_GameControllerOpen(i))
      controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller))] = controller;
  }
  for (int i = 0; i < SDL_NumSensors() && !accelerometer_; ++i)
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accelerometer_ = SDL_SensorOpen(i);
}

Vector2 SdlInput::WindowToScreen(Engine& engine, float x, float y) const {
  // Window coordinates (points, y down) to screen pixels (y up).
  int windowWidth = 1, windowHeight = 1;
  // If the window can't be found the size stays 1 by 1, and the max below guards against dividing
  // by a zero size.
  if (SDL_Window* window = SDL_GetWindowFromID(window_.WindowId())) SDL_GetWindowSize(window, &windowWidth, &windowHeight);
  // The two sizes differ on high-density displays: 1280 points across 2560 pixels give a scale of
  // 2. With 720 points over 1440 pixels, a y of 700 becomes 1440 - 1400 = 40.
  float sx = static_cast<float>(engine.ScreenWidth()) / static_cast<float>(std::max(windowWidth, 1));
  float sy = static_cast<float>(engine.ScreenHeight()) / static_cast<float>(std::max(windowHeight, 1));
  return {x * sx, static_cast<float>(engine.ScreenHeight()) - y * sy};
}

// Gives a finger the same small pointer id from touch to lift. A new finger takes the lowest free
// id from 1 up: with 1 and 2 down, lifting 1 lets the next finger have 1 again.
int SdlInput::FingerPointer(long long finger) {
  if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
  int id = 1;
  while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; })) ++id;
  fingers_[finger] = id;
  return id;
}

void SdlInput::HandleEvent(Engine& engine, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: closeRequested_ = true; break;
    case SDL_WINDOWEVENT: OnWindowEvent(engine, event); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: OnMouseButton(engine, event); break;
    case SDL_MOUSEMOTION: OnMouseMotion(engine, event); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: OnFinger(engine, event); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: OnKey(event); break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED: OnControllerDevice(event); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: OnControllerButton(event); break;
    default: break;
  }
}

// The screen is measured in drawable pixels, not in the window points the event carries.
void SdlInput::OnWindowEvent(Engine& engine, const SDL_Event& event) {
  if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED)
    engine.SetScreenSize(window_.DrawableWidth(), window_.DrawableHeight());
}

void SdlInput::OnMouseButton(Engine& engine, const SDL_Event& event) {
  // Touches come as finger events too; SDL's mouse copies of them would press twice.
  if (event.button.which == SDL_TOUCH_MOUSEID) return;
  bool down = event.type == SDL_MOUSEBUTTONDOWN;
  int button = event.button.button == SDL_BUTTON_LEFT    ? 0
               : event.button.button == SDL_BUTTON_RIGHT ? 1
               : event.button.button == SDL_BUTTON_MIDDLE ? 2
                                                         : -1;
  // Extra buttons, such as the side ones, are ignored altogether.
  if (button < 0) return;
  if (down) input_.KeyPressed(KeyCode::Mouse0 + button);
  else input_.KeyReleased(KeyCode::Mouse0 + button);
  // All three buttons count as keys, but only the left one works the pointer.
  if (button != 0) return;
  Vector2 position = WindowToScreen(engine, static_cast<float>(event.button.x), static_cast<float>(event.button.y));
  // A press on the advert's placeholder is the advert's, not the game's under it.
  if (down && !AdvertOverlay::Of(engine)) pointers_.Press(position);
  else if (!down) pointers_.Release(position);
}

void SdlInput::OnMouseMotion(Engine& engine, const SDL_Event& event) {
  if (event.motion.which == SDL_TOUCH_MOUSEID) return;
  pointers_.Move(WindowToScreen(engine, static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
  // The motion stays in window units, unscaled, with y flipped so that up is positive.
  input_.AddPointerMotion({static_cast<float>(event.motion.xrel), static_cast<float>(-event.motion.yrel)});
}

void SdlInput::OnFinger(Engine& engine, const SDL_Event& event) {
  // SDL gives finger positions as fractions of the window with y down, so 0.25 on a screen 1000
  // pixels high becomes 750.
  Vector2 position{event.tfinger.x * static_cast<float>(engine.ScreenWidth()),
                   (1 - event.tfinger.y) * static_cast<float>(engine.ScreenHeight())};
  auto finger = static_cast<long long>(event.tfinger.fingerId);
  int id = FingerPointer(finger);
  if (event.type == SDL_FINGERDOWN) {
    // Only the press is held back by the advert. Moves and releases still pass, so a touch begun
    // before the advert showed can end.
    if (!AdvertOverlay::Of(engine)) pointers_.Press(position, id);
  } else if (event.type == SDL_FINGERMOTION) {
    pointers_.Move(position, id);
  } else {
    pointers_.Release(position, id);
    // The id is freed only after the release has used it; left in the map, it would never be given
    // out again.
    fingers_.erase(finger);
  }
}

void SdlInput::OnKey(const SDL_Event& event) {
  // Auto-repeat would otherwise count as new presses, and a held F11 would keep flipping the
  // window mode.
  if (event.key.repeat) return;
  int code = KeyCodeOf(event.key.keysym.sym);
  bool down = event.type == SDL_KEYDOWN;
  if (code != KeyCode::None) {
    if (down) input_.KeyPressed(code);
    else input_.KeyReleased(code);
  }
  // Escape and F11 reach the input state as keys too; these actions come on top.
  if (down && event.key.keysym.sym == SDLK_ESCAPE && onPause_) onPause_();
  if (down && event.key.keysym.sym == SDLK_F11) window_.SetFullscreen(!window_.Fullscreen());
}

void SdlInput::OnControllerDevice(const SDL_Event& event) {
  if (event.type == SDL_CONTROLLERDEVICEADDED) {
    // An added event carries a device index, a removed one an instance id, so the id is looked up
    // after opening. SDL also announces gamepads that OpenDevices has already opened, hence the
    // check for duplicates.
    if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
      SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
      if (controllers_.count(id)) SDL_GameControllerClose(controller);  // already open: drop the extra reference
      else controllers_[id] = controller;
    }
    return;
  }
  if (auto it = controllers_.find(event.cdevice.which); it != controllers_.end()) {
    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
    controllers_.erase(it);
  }
}

void SdlInput::OnControllerButton(const SDL_Event& event) {
  bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
  if (int code = JoystickButtonOf(event.cbutton.button); code != KeyCode::None) {
    if (down) input_.KeyPressed(code);
    else input_.KeyReleased(code);
  }
  // Start acts both as a joystick button and as a pause request, like Escape on the keyboard.
  if (down && event.cbutton.button == SDL_CONTROLLER_BUTTON_START && onPause_) onPause_();
}

void SdlInput::ReadDevices() {
  // The first gamepad steers; its triggers work the pedals, else its stick does.
  Vector2 stick;
  if (!controllers_.empty()) {
    auto* controller = static_cast<SDL_GameController*>(controllers_.begin()->second);
    // Right minus left: 1 and 0.25 give 0.75, and the left alone gives a negative value. Within
    // 0.05 of zero the stick's y is used instead, negated because SDL counts down as positive.
    float triggers = AxisValue(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) -
                     AxisValue(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    stick = {AxisValue(controller, SDL_CONTROLLER_AXIS_LEFTX),
             std::abs(triggers) > 0.05f ? triggers : -AxisValue(controller, SDL_CONTROLLER_AXIS_LEFTY)};
  }
  // Set every frame, with or without a gamepad, so that an unplugged one's last position does not
  // linger. It also comes before the tilt fallback below, which reads the steering axis.
  input_.SetStick(stick);

  float data[3] = {0, 0, 0};
#ifdef __EMSCRIPTEN__
  input_.SetMotionAvailable(DeviceMotion::Available());
  input_.SetInterrupted(DeviceMotion::TakeInterruption());
  // The browser's device motion: SDL has no sensor there.
  if (std::optional<Vector3> tilt = DeviceMotion::Latest()) {
    // A reading from the browser wins over both the sensor and the steering fallback below.
    input_.SetAcceleration(*tilt);
    return;
  }
#endif
  // A phone lying face up reads about +9.8 on z, which becomes -1 g. A failed read falls through
  // to the steering.
  if (accelerometer_ && SDL_SensorGetData(static_cast<SDL_Sensor*>(accelerometer_), data, 3) == 0) {
    // SDL reports m/s^2 pointing away from the earth; the tilt reading is in g towards it.
    input_.SetAcceleration(Vector3{data[0], data[1], data[2]} * (-1.0f / SDL_STANDARD_GRAVITY));
  } else {
    // No sensor: the steering (keys or stick) tilts a phone lying face up.
    float x = std::clamp(input_.GetAxis("Horizontal"), -1.0f, 1.0f);
    // The reading keeps a length of 1 g: steering 0.6 gives (0.6, 0, -0.8), and none gives (0, 0,
    // -1). The clamp above keeps the root's argument from going negative.
    input_.SetAcceleration({x, 0, -std::sqrt(1 - x * x)});
  }
}

void SdlInput::OnFrameStart(Engine& engine) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(engine, event);
  // Read after the events, so that a gamepad unplugged since the last frame is already closed and
  // out of the map.
  ReadDevices();
}

}  // namespace ragdash::platform
