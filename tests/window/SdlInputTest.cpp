/*
 * Feeds synthetic SDL events through a real window's input backend and checks what the game side
 * sees: clicks on UI buttons, key and axis state, pause requests and the gamepad stick. The Push
 * helpers only queue an event; nothing changes until the harness steps a frame, so every check
 * follows a Step. SdlInput writes into the InputState and PointerSystem that the fixture shares
 * with the engine, which lets the tests read the results directly. The key mapping test at the end
 * needs no window.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/ads/LocalAdService.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/input/InputState.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/Clickable.h"
#include "platform/ui/PointerSystem.h"
#include "platform/window/SdlInput.h"
#include "platform/window/SdlWindow.h"
#include "support/EngineHarness.h"
#include "support/WindowCapture.h"

namespace ragdash {
namespace {

using namespace platform;

constexpr int kWidth = 640;
constexpr int kHeight = 360;

// A window with the input backend on a harness engine; events are pushed into SDL's queue and
// read at the next frame's start, as the windowed run does.
class SdlInputTest : public ::testing::Test {
 protected:
  // A skip or a failed assertion here leaves SetUp early, and GoogleTest then doesn't run the test
  // body, so the tests use the window and harness without null checks.
  void SetUp() override {
    if (!test::HasDisplay()) GTEST_SKIP() << "no DISPLAY";
    WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    std::string error;
    window = SdlWindow::Open(options, &error);
    ASSERT_TRUE(window) << error;
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own opening events
    harness = std::make_unique<test::EngineHarness>();
    Engine& engine = harness->Engine();
    // The drawable size is in pixels and may exceed the window size on a high-density screen; UI
    // rectangles are laid out against this one.
    engine.SetScreenSize(window->DrawableWidth(), window->DrawableHeight());
    inputState = std::make_shared<InputState>();
    pointers = std::make_shared<PointerSystem>();
    // SdlInput is handed plain objects rather than shared pointers, so the fixture's own members
    // keep a hold on the state and pointers it works with.
    input = std::make_shared<SdlInput>(*window, *inputState, *pointers);
    input->SetPauseHandler([this] { ++pauses; });
    engine.AddSystem(input);
    engine.AddSystem(pointers);
    engine.AddSystem(inputState);
  }
  // GoogleTest calls this even after a skipped or failed SetUp; resetting an empty pointer does
  // nothing.
  void TearDown() override {
    harness.reset();  // the engine's systems go before the window
    window.reset();
  }

  // Takes window coordinates, with y running down from the top, and derives the pressed or
  // released state from the event type so the two can't disagree.
  void PushMouseButton(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = window->WindowId();
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
  }
  void PushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event event{};
    event.type = type;
    event.key.windowID = window->WindowId();
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
  }

  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<test::EngineHarness> harness;
  std::shared_ptr<InputState> inputState;
  std::shared_ptr<PointerSystem> pointers;
  std::shared_ptr<SdlInput> input;
  int pauses = 0;
};

TEST_F(SdlInputTest, AMouseClickOnAButtonClicksIt) {
  int clicks = 0;
  harness->LoadScene([&](Scene& scene) {
    // A button in the top-left quarter of the screen (screen y runs up, window y down).
    SceneObject* button = scene.CreateObject("Button");
    // Anchor and pivot both sit at the top-left corner, so the 200 by 100 rectangle covers screen
    // y from 260 to 360 at scale 1. Window point (50, 50) becomes screen y 310 and falls inside
    // it.
    RectTransform& rect = button->AddRectTransform();
    rect.SetAnchorMin({0, 1});
    rect.SetAnchorMax({0, 1});
    rect.SetPivot({0, 1});
    rect.SetSizeDelta({200, 100});
    button->AddBehaviour<Clickable>()->OnClick().AddListener([&] { ++clicks; });
  });
  const int scale = window->DrawableWidth() / kWidth;  // 1 unless the screen is high-density

  // Pressed and released at the mirrored place at the bottom: not on the button.
  PushMouseButton(SDL_MOUSEBUTTONDOWN, 50 / scale, (kHeight - 50) / scale);
  PushMouseButton(SDL_MOUSEBUTTONUP, 50 / scale, (kHeight - 50) / scale);
  // Window y 310 is screen y 50, below the button. Were y passed on unflipped, 310 would land
  // inside it and this count would be 1.
  harness->Step(2);
  EXPECT_EQ(clicks, 0);

  PushMouseButton(SDL_MOUSEBUTTONDOWN, 50 / scale, 50 / scale);
  // Press and release get a frame each here, so the held state can be seen between them and the
  // click is counted only on release.
  harness->Step();
  EXPECT_TRUE(pointers->IsPressed());
  PushMouseButton(SDL_MOUSEBUTTONUP, 50 / scale, 50 / scale);
  harness->Step();
  EXPECT_EQ(clicks, 1);

  // A finger tap at the same place, in SDL's normalised touch coordinates.
  for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = 7;
    event.tfinger.x = 50.0f / kWidth;
    event.tfinger.y = 50.0f / kHeight;
    SDL_PushEvent(&event);
  }
  // Down and up are read in the same frame and must still make one click. The normalised position
  // 50 / 640 and 50 / 360 leads back to the point the mouse used.
  harness->Step();
  EXPECT_EQ(clicks, 2);
}

TEST_F(SdlInputTest, WhileTheStandInAdvertCoversTheScreenTapsDoNotReachTheGame) {
  AdServiceSettings settings;
  settings.defaults.seconds = 0.5f;
  auto ads = LocalAdService::Install(harness->Engine(), settings);
  int clicks = 0;
  harness->LoadScene([&](Scene& scene) {
    SceneObject* button = scene.CreateObject("Button");
    RectTransform& rect = button->AddRectTransform();
    // Anchors at opposite corners with no extra size stretch the button over the whole screen, so
    // a tap that gets through can't miss it.
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    button->AddBehaviour<Clickable>()->OnClick().AddListener([&] { ++clicks; });
  });
  const int scale = window->DrawableWidth() / kWidth;
  // One mouse click and one finger tap, all read in a single frame: two clicks when the game
  // receives them, none when the advert takes them.
  auto tap = [&] {
    PushMouseButton(SDL_MOUSEBUTTONDOWN, 100 / scale, 100 / scale);
    PushMouseButton(SDL_MOUSEBUTTONUP, 100 / scale, 100 / scale);
    for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
      SDL_Event event{};
      event.type = type;
      event.tfinger.fingerId = 3;
      event.tfinger.x = 0.5f;
      event.tfinger.y = 0.5f;
      SDL_PushEvent(&event);
    }
    harness->Step();
  };
  ads->Show("video", nullptr);
  tap();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(pointers->IsPressed());
  // One second outlasts the advert's half second. The count of 2 afterwards comes from the second
  // tap alone, so the taps made during the advert are not delivered late.
  harness->StepSeconds(1);  // the advert is over
  tap();
  EXPECT_EQ(clicks, 2);
}

TEST_F(SdlInputTest, KeysDriveTheAxesTiltAndPause) {
  harness->LoadScene([](Scene&) {});
  PushKey(SDL_KEYDOWN, SDLK_RIGHT);
  PushKey(SDL_KEYDOWN, SDLK_w);
  harness->Step();
  EXPECT_TRUE(inputState->GetKeyDown(KeyCode::RightArrow));
  EXPECT_TRUE(inputState->GetKey(KeyCode::W));
  // The key-down flag belongs to the frame that read the press, while the held state lasts. Thirty
  // more frames give the axes time to pass 0.5 and show that the flag has cleared with the key
  // still down.
  harness->Step(30);
  EXPECT_GT(inputState->GetAxis("Horizontal"), 0.5f);
  EXPECT_GT(inputState->GetAxis("Vertical"), 0.5f);
  EXPECT_FALSE(inputState->GetKeyDown(KeyCode::RightArrow));
  // With a real accelerometer the reading isn't expected to follow the keys, so the tilt is
  // checked only without one.
  if (!input->HasAccelerometer()) {
    // The steering tilts the imaginary phone to the right.
    EXPECT_GT(inputState->Acceleration().x, 0.5f);
  }
  EXPECT_EQ(pauses, 0);

  PushKey(SDL_KEYUP, SDLK_RIGHT);
  PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
  // Escape stays down for all thirty frames yet must ask for one pause, not one per frame. The
  // released arrow lets the horizontal axis fall back to exactly zero.
  harness->Step(30);
  EXPECT_EQ(pauses, 1);
  EXPECT_TRUE(inputState->GetKey(KeyCode::Escape));
  EXPECT_FLOAT_EQ(inputState->GetAxis("Horizontal"), 0);
}

// A gamepad (SDL's virtual one): the left stick steers and the triggers are the pedals, read
// alone as the input device's stick, which is what holds the race's buttons.
TEST_F(SdlInputTest, AGamepadsStickAndTriggersAreTheDevicesStick) {
  harness->LoadScene([](Scene&) {});
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  ASSERT_TRUE(SDL_IsGameController(index)) << "no mapping for the virtual gamepad";
  // The test needs its own handle to set the axes. SDL counts opens of a joystick, so this doesn't
  // disturb another user of the same pad.
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  auto set = [&](SDL_GameControllerAxis axis, Sint16 value) { SDL_JoystickSetVirtualAxis(pad, axis, value); };
  // Expected y is +1 for a pulled right trigger and -1 for the left. SDL's stick y is negative
  // when pushed up, so -32767 with both triggers released gives +1. A deflection of 3000 is about
  // 0.09 of full range and must read as zero.
  struct Case {
    const char* what;
    Sint16 leftX, leftY, leftTrigger, rightTrigger;
    Vector2 stick;
  } cases[] = {
      // A virtual pad's trigger axis runs -32768 (released) to 32767 (pulled).
      {"resting", 0, 0, -32768, -32768, {0, 0}},
      {"stick left, right trigger", -32767, 0, -32768, 32767, {-1, 1}},
      {"stick right, left trigger", 32767, 0, 32767, -32768, {1, -1}},
      {"no trigger: the stick pushed up drives", 0, -32767, -32768, -32768, {0, 1}},
      {"inside the dead zone", 3000, 3000, -32768, -32768, {0, 0}},
  };
  // Each case sets all four axes, so nothing carries over from the case before.
  for (const auto& c : cases) {
    set(SDL_CONTROLLER_AXIS_LEFTX, c.leftX);
    set(SDL_CONTROLLER_AXIS_LEFTY, c.leftY);
    set(SDL_CONTROLLER_AXIS_TRIGGERLEFT, c.leftTrigger);
    set(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, c.rightTrigger);
    harness->Step(3);  // the device arrives, then its axes
    EXPECT_NEAR(inputState->Stick().x, c.stick.x, 0.01f) << c.what;
    EXPECT_NEAR(inputState->Stick().y, c.stick.y, 0.01f) << c.what;
  }
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
  harness->Step(2);
  EXPECT_EQ(inputState->Stick(), (Vector2{0, 0}));
}

TEST(SdlInputKeys, SdlKeysMapOntoThePlatformsCodes) {
  // Digits are reached by counting up from Alpha0, and a key with no counterpart here maps to
  // None.
  const std::pair<int, int> cases[] = {
      {SDLK_a, KeyCode::A},         {SDLK_SPACE, KeyCode::Space},      {SDLK_ESCAPE, KeyCode::Escape},
      {SDLK_RETURN, KeyCode::Return}, {SDLK_LEFT, KeyCode::LeftArrow}, {SDLK_F12, KeyCode::F12},
      {SDLK_LSHIFT, KeyCode::LeftShift}, {SDLK_1, KeyCode::Alpha0 + 1}, {SDLK_PRINTSCREEN, KeyCode::None},
  };
  for (auto [sdl, code] : cases) EXPECT_EQ(SdlInput::KeyCodeOf(sdl), code) << SDL_GetKeyName(sdl);
}

}  // namespace
}  // namespace ragdash
