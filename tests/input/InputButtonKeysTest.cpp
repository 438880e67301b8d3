/*
 * Presses keys and pushes a stick on a headless input device, then checks what the on-screen race
 * buttons and the input hub make of them. KeyedControls builds a scene with a hub, a panel and
 * four buttons, each sharing its object with an InputButtonKeys that carries its keys and stick
 * direction. A test presses through the device, steps the harness so that frames run, and then
 * reads the hub's axes or the state of a button.
 */
#include <gtest/gtest.h>

#include <vector>

#include "input/controls/ButtonControlsPanel.h"
#include "input/controls/HorizontalAxisButton.h"
#include "input/controls/InputButtonKeys.h"
#include "input/controls/VerticalAxisButton.h"
#include "input/hub/MtInput.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/input/HeadlessInputDevice.h"
#include "platform/input/KeyCode.h"
#include "support/EngineHarness.h"
#include "ui/UIElement.h"

namespace ragdash {
namespace {

using platform::KeyCode;
using platform::Vector2;

// A race's Buttons panel with the keys the race scenes give its buttons, on 0.02 s frames.
struct KeyedControls {
  // The panel object has to exist before the four helpers run, since they parent their buttons to
  // it. Stick directions follow the axes: x for steering, with left at -1, and y for the pedals,
  // with the brake at -1.
  explicit KeyedControls(InputType scheme = InputType::Buttons) {
    harness.LoadScene([&](platform::Scene& scene) {
      hub = scene.CreateObject("Input")->AddBehaviour<MtInput>();
      hub->SetSelectedInputType(scheme);
      panelObject = scene.CreateObject("ButtonControls");
      auto* panel = panelObject->AddBehaviour<ButtonControlsPanel>();
      left = Steering(scene, "Left", false, {KeyCode::LeftArrow, KeyCode::A}, {-1, 0});
      right = Steering(scene, "Right", true, {KeyCode::RightArrow, KeyCode::D}, {1, 0});
      gas = Pedal(scene, "Gas", true, {KeyCode::UpArrow, KeyCode::W}, {0, 1});
      brake = Pedal(scene, "Brake", false, {KeyCode::DownArrow, KeyCode::S}, {0, -1});
      panel->horizontalAxisButtons = {left, right};
    });
  }
  HorizontalAxisButton* Steering(platform::Scene& scene, const char* name, bool positive, std::vector<int> keys,
                                 Vector2 stick) {
    platform::SceneObject* object = scene.CreateObject(name, panelObject);
    auto* button = object->AddBehaviour<HorizontalAxisButton>();
    button->positive = positive;
    Bind(*object, std::move(keys), stick);
    return button;
  }
  VerticalAxisButton* Pedal(platform::Scene& scene, const char* name, bool positive, std::vector<int> keys,
                            Vector2 stick) {
    platform::SceneObject* object = scene.CreateObject(name, panelObject);
    auto* button = object->AddBehaviour<VerticalAxisButton>();
    button->positive = positive;
    Bind(*object, std::move(keys), stick);
    return button;
  }
  // The binding goes on the same object as the button it is to hold; the last test shows the error
  // a press gives without one.
  static void Bind(platform::SceneObject& object, std::vector<int> keys, Vector2 stick) {
    auto* binding = object.AddBehaviour<InputButtonKeys>();
    binding->keys = std::move(keys);
    binding->stickDirection = stick;
  }

  // Declared first because members are built in this order: the device is installed into the
  // harness's engine, and the constructor body then loads the scene. At 0.02 s a frame, one second
  // is 50 frames.
  test::EngineHarness harness{0.02};
  platform::HeadlessInputDevice& device = platform::HeadlessInputDevice::Install(harness.Engine());
  MtInput* hub = nullptr;
  platform::SceneObject* panelObject = nullptr;
  HorizontalAxisButton* left = nullptr;
  HorizontalAxisButton* right = nullptr;
  VerticalAxisButton* gas = nullptr;
  VerticalAxisButton* brake = nullptr;
};

TEST(InputButtonKeysTest, KeysAndTheStickHoldTheMatchingButtons) {
  // A stick at 0.3 must hold nothing while one at 0.7 must hold, so the threshold lies between the
  // two. A diagonal such as (0.9, -0.9) works one steering button and one pedal together.
  struct Case {
    const char* what;
    std::vector<int> keys;
    Vector2 stick;
    float horizontal;  // after a second held
    float vertical;
  } cases[] = {
      {"right arrow steers right", {KeyCode::RightArrow}, {}, 1, 0},
      {"A steers left", {KeyCode::A}, {}, -1, 0},
      {"up arrow accelerates", {KeyCode::UpArrow}, {}, 0, 1},
      {"S brakes", {KeyCode::S}, {}, 0, -1},
      {"W and D: accelerate and steer at once", {KeyCode::W, KeyCode::D}, {}, 1, 1},
      {"the stick pushed left steers left", {}, {-0.8f, 0}, -1, 0},
      {"the right trigger accelerates", {}, {0, 0.7f}, 0, 1},
      {"stick and left trigger: steer right and brake", {}, {0.9f, -0.9f}, 1, -1},
      {"a stick barely pushed holds nothing", {}, {0.3f, -0.3f}, 0, 0},
      {"an unbound key holds nothing", {KeyCode::Space}, {}, 0, 0},
  };
  for (const auto& c : cases) {
    KeyedControls s;
    for (int key : c.keys) s.device.HoldKey(key);
    s.device.SetStick(c.stick);
    s.harness.StepSeconds(1);
    // Steering ramps towards its end value and gets a tolerance; a pedal gives its whole value
    // without a ramp and is compared exactly.
    EXPECT_NEAR(s.hub->GetAxis("Horizontal"), c.horizontal, 0.01f) << c.what;
    EXPECT_FLOAT_EQ(s.hub->GetAxis("Vertical"), c.vertical) << c.what;
    // Let go: the buttons are released as by a lifted finger.
    for (int key : c.keys) s.device.ReleaseKey(key);
    s.device.SetStick({});
    s.harness.StepSeconds(0.5);
    EXPECT_NEAR(s.hub->GetAxis("Horizontal"), 0, 0.01f) << c.what;
    EXPECT_FLOAT_EQ(s.hub->GetAxis("Vertical"), 0) << c.what;
    EXPECT_FALSE(s.left->isController || s.right->isController) << c.what;
  }
}

TEST(InputButtonKeysTest, AHeldKeyRampsLikeAFingerAndShowsThePress) {
  KeyedControls s;
  s.device.HoldKey(KeyCode::RightArrow);
  // Three frames are 0.06 s, and at rate 5 that allows 0.3 at most: inside the window of 0.1 to
  // 0.35, and far from the 1 that a jump would give.
  s.harness.Step(3);
  // The same rate-5 ramp a finger gives: held from the first frame's binding on.
  EXPECT_TRUE(s.right->isController);
  EXPECT_GT(s.hub->horizontal, 0.1f);
  EXPECT_LT(s.hub->horizontal, 0.35f);
  s.harness.StepSeconds(0.25);
  EXPECT_NEAR(s.right->Object().GetTransform().LocalScale().x, HorizontalAxisButton::kPressedScale, 1e-3f);
  s.device.ReleaseKey(KeyCode::RightArrow);
  s.harness.StepSeconds(0.25);
  EXPECT_NEAR(s.right->Object().GetTransform().LocalScale().x, 1, 1e-3f);
}

TEST(InputButtonKeysTest, UnderTiltThePedalKeysStillDriveAndTheHubSteersByTilt) {
  KeyedControls s(InputType::Accelerometer);
  // Tilted to the left while D asks for the right: the two differ in sign, so a hub that listened
  // to the steering key would not give -0.4.
  s.device.SetAcceleration({-0.4f, 0, -0.9f});
  s.device.HoldKey(KeyCode::W);
  s.device.HoldKey(KeyCode::D);
  s.harness.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(s.hub->GetAxis("Vertical"), 1);
  EXPECT_FLOAT_EQ(s.hub->GetAxis("Horizontal"), -0.4f);
}

TEST(InputButtonKeysTest, APanelSwitchedOffWhileAKeyIsHeldLetsItsButtonGo) {
  KeyedControls s;
  s.device.HoldKey(KeyCode::UpArrow);
  s.device.HoldKey(KeyCode::LeftArrow);
  s.harness.Step(2);
  ASSERT_FLOAT_EQ(s.hub->vertical, 1);
  ASSERT_TRUE(s.left->holding);
  // No frame is stepped between the switch-off and the two checks after it, so the release has to
  // happen within SetActive itself; one left to the next update would still show the pedal at 1.
  s.panelObject->SetActive(false);
  EXPECT_FLOAT_EQ(s.hub->vertical, 0);
  EXPECT_FALSE(s.left->holding);
  // While the panel is off its keys do nothing; back on, the still-held keys hold again.
  s.harness.Step(2);
  EXPECT_FLOAT_EQ(s.hub->vertical, 0);
  s.panelObject->SetActive(true);
  s.harness.Step(2);
  EXPECT_FLOAT_EQ(s.hub->vertical, 1);
}

// Keys drive only the race screen that is up and running: under a pause (time stopped) or with
// the race screen moved off for a result or race-over screen, a held key lets its button go.
TEST(InputButtonKeysTest, KeysHoldNothingWhileTheirScreenIsHiddenOrTheGameIsPaused) {
  struct Case {
    const char* what;
    bool hidden;
    float timeScale;
    float vertical;
  } cases[] = {{"race screen up and running", false, 1, 1},
               {"race screen hidden", true, 1, 0},
               {"game paused", false, 0, 0}};
  for (const auto& c : cases) {
    KeyedControls s;
    auto* screen = s.harness.Engine().ActiveScene().CreateObject("GameUI")->AddBehaviour<UIElement>();
    screen->elementName = "GameUI";
    screen->SetIsHidden(false);
    s.panelObject->SetParent(&screen->Object(), false);
    // Each case first gets a working press with the screen shown, so a 0 at the end means a button
    // let go and not one that was never held.
    s.device.HoldKey(KeyCode::UpArrow);
    s.harness.Step(2);
    ASSERT_FLOAT_EQ(s.hub->vertical, 1) << c.what;
    screen->SetIsHidden(c.hidden);
    s.harness.SetTimeScale(c.timeScale);
    s.harness.Step(2);
    EXPECT_FLOAT_EQ(s.hub->vertical, c.vertical) << c.what;
    // The binding's own state has to agree with the axis.
    EXPECT_EQ(s.gas->Object().GetBehaviour<InputButtonKeys>()->Held(), c.vertical != 0) << c.what;
  }
}

TEST(InputButtonKeysTest, WithoutAButtonOnItsObjectAPressIsReportedOnce) {
  test::EngineHarness harness{0.02};
  auto& device = platform::HeadlessInputDevice::Install(harness.Engine());
  harness.LoadScene([](platform::Scene& scene) {
    scene.CreateObject("Lonely")->AddBehaviour<InputButtonKeys>()->keys = {KeyCode::W};
  });
  device.HoldKey(KeyCode::W);
  // Ten frames with the key down must leave a single error line, not one per frame.
  harness.Step(10);
  EXPECT_EQ(harness.Log().Errors().size(), 1u);
  EXPECT_TRUE(harness.Log().Contains("InputButtonKeys on \"Lonely\" has no input button to hold"));
}

}  // namespace
}  // namespace ragdash
