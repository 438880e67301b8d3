/*
 * Checks the on-screen controls that feed MtInput: steering buttons with their panel, pedals, and
 * the look area. Pointer events mark a control as held or dragged, frames then turn that into
 * steering or look values in the hub, and the tests read these back from its fields or through
 * GetAxis. ControlsScene and LookScene build a small scene for each case, so nothing carries over
 * between cases. Events are handed straight to the controls except in two tests, which send them
 * through the pointer system.
 */
#include <gtest/gtest.h>

#include <string>

#include "input/controls/ButtonControlsPanel.h"
#include "input/controls/HorizontalAxisButton.h"
#include "input/controls/LookArea.h"
#include "input/controls/VerticalAxisButton.h"
#include "input/hub/MtInput.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/input/HeadlessInputDevice.h"
#include "support/EngineHarness.h"
#include "support/PointerDriver.h"

namespace ragdash {
namespace {

using platform::PointerEvent;
using platform::Vector2;

// The Buttons panel of a race scene: the hub, two steering buttons, two pedals; 0.02 s frames.
struct ControlsScene {
  explicit ControlsScene(double frameDelta = 0.02) : harness(frameDelta) {
    harness.LoadScene([this](platform::Scene& scene) {
      hub = scene.CreateObject("Input")->AddBehaviour<MtInput>();
      hub->SetSelectedInputType(InputType::Buttons);
      platform::SceneObject* panelObject = scene.CreateObject("ButtonControls");
      panel = panelObject->AddBehaviour<ButtonControlsPanel>();
      right = scene.CreateObject("Right", panelObject)->AddBehaviour<HorizontalAxisButton>();
      // Only right and gas are marked positive; left and brake keep the default and push towards
      // -1.
      right->positive = true;
      left = scene.CreateObject("Left", panelObject)->AddBehaviour<HorizontalAxisButton>();
      gas = scene.CreateObject("Gas", panelObject)->AddBehaviour<VerticalAxisButton>();
      gas->positive = true;
      brake = scene.CreateObject("Brake", panelObject)->AddBehaviour<VerticalAxisButton>();
      // The panel eases the steering back only while neither button is held, and this list is how
      // it is given the buttons to watch.
      panel->horizontalAxisButtons = {right, left};
    });
  }

  test::EngineHarness harness;
  platform::HeadlessInputDevice& device = platform::HeadlessInputDevice::Install(harness.Engine());
  MtInput* hub = nullptr;
  ButtonControlsPanel* panel = nullptr;
  HorizontalAxisButton* right = nullptr;
  HorizontalAxisButton* left = nullptr;
  VerticalAxisButton* gas = nullptr;
  VerticalAxisButton* brake = nullptr;
  PointerEvent event;
};

// In a 0.02 s frame a held button closes a tenth of the gap to its end (5 x 0.02): 0, 0.1, then
// 0.1 + 0.9 x 0.1 = 0.19. With none held the panel takes off a fifth (10 x 0.02): 0.1, 0.08,
// 0.064. With both held, right goes from 0 to 0.1 and left then removes 1.1 x 0.1, which leaves
// -0.01; the next frame passes through 0.091 to -0.0181.
TEST(SteeringTest, ButtonsRampTowardsTheirSideAndThePanelEasesBack) {
  struct Case {
    const char* what;
    float start;
    float timeScale;
    std::string held;  // 'R' and/or 'L', pressed in that order
    int heldFrames;
    int releasedFrames;
    float expected;
  } cases[] = {
      {"right, one 0.02 s frame", 0, 1, "R", 1, 0, 0.1f},
      {"right, two frames", 0, 1, "R", 2, 0, 0.19f},
      {"left, one frame", 0, 1, "L", 1, 0, -0.1f},
      {"right already at the end", 1, 1, "R", 1, 0, 1},
      {"release eases 0.1 to 0.08", 0, 1, "R", 1, 1, 0.08f},
      {"release, two frames", 0, 1, "R", 1, 2, 0.064f},
      {"nothing held eases a stored value", 0.5f, 1, "", 0, 1, 0.4f},
      {"both held: each moves in turn, no easing", 0, 1, "RL", 1, 0, -0.01f},
      {"both held, two frames", 0, 1, "RL", 2, 0, -0.0181f},
      {"paused: no ramp", 0, 0, "R", 3, 0, 0},
      {"paused: no return to centre", 0.5f, 0, "", 0, 3, 0.5f},
  };
  for (const auto& c : cases) {
    ControlsScene s;
    s.hub->SetHorizontalAxis(c.start);
    s.harness.SetTimeScale(c.timeScale);
    for (char b : c.held) (b == 'R' ? s.right : s.left)->OnPointerDown(s.event);
    // Rows with nothing held ask for 0 frames here, so their easing is counted by releasedFrames
    // alone.
    s.harness.Step(c.heldFrames);
    // The release changes no value by itself: rows without a released frame still expect the
    // ramped one.
    for (char b : c.held) (b == 'R' ? s.right : s.left)->OnPointerUp(s.event);
    s.harness.Step(c.releasedFrames);
    EXPECT_NEAR(s.hub->horizontal, c.expected, 1e-5f) << c.what;
    EXPECT_NEAR(s.hub->GetAxis("Horizontal"), c.expected, 1e-5f) << c.what;
  }
}

// In a 0.5 s frame both factors exceed 1: 2.5 for the ramp and 10 x 0.5 = 5 for the return.
// Without the limit the ramp would overshoot to 2.5, and the return would swing from 1 to 1 - 5 =
// -4.
TEST(SteeringTest, ALongFrameGoesAllTheWayAndNoFurther) {
  ControlsScene s(0.5);  // rate x dt = 2.5, held to 1
  s.right->OnPointerDown(s.event);
  s.harness.Step();
  EXPECT_FLOAT_EQ(s.hub->horizontal, 1);
  EXPECT_FLOAT_EQ(s.right->axisValue, 1);
  s.right->OnPointerUp(s.event);
  s.harness.Step();
  EXPECT_FLOAT_EQ(s.hub->horizontal, 0);
  EXPECT_FLOAT_EQ(s.panel->axisValue, 0);
}

TEST(SteeringTest, UnderTiltTheRampStartsFromTheTiltReading) {
  ControlsScene s;
  s.hub->SetSelectedInputType(InputType::Accelerometer);
  s.device.SetAcceleration({0.5f, 0, -1});
  s.right->OnPointerDown(s.event);
  s.harness.Step();
  EXPECT_NEAR(s.hub->horizontal, 0.55f, 1e-5f);
  // The hub still answers the tilt.
  EXPECT_FLOAT_EQ(s.hub->GetAxis("Horizontal"), 0.5f);
}

// RegisterInput sets the same hold as a pointer press but leaves the scale at 1. The 0.3 s are
// about fifteen frames, enough to reach 1 - 0.9^15, about 0.79, so the bound of 0.5 leaves room
// for a frame more or less.
TEST(SteeringTest, RegisterInputHoldsWithoutAnimation) {
  ControlsScene s;
  s.right->RegisterInput();
  EXPECT_TRUE(s.right->isController);
  EXPECT_TRUE(s.right->holding);
  s.harness.StepSeconds(0.3);
  EXPECT_FLOAT_EQ(s.right->Object().GetTransform().LocalScale().x, 1);
  EXPECT_GT(s.hub->horizontal, 0.5f);
  s.right->UnregisterInput();
  EXPECT_FALSE(s.right->isController);
  EXPECT_FALSE(s.right->holding);
}

TEST(SteeringTest, PressingScalesTheButtonUpInGameTimeAndReleasingBack) {
  struct Case {
    const char* what;
    bool pedal;
    float timeScale;
    float pressedScale;
  } cases[] = {
      {"steering button", false, 1, 1.15f},
      {"pedal", true, 1, 1.15f},
      {"paused: the scale waits", false, 0, 1},
  };
  for (const auto& c : cases) {
    ControlsScene s;
    // The two button classes do not convert to each other, so one branch is cast to the shared
    // interface to give the conditional a common type.
    IInputButton* button = c.pedal ? static_cast<IInputButton*>(s.gas) : s.right;
    platform::SceneObject& object = c.pedal ? s.gas->Object() : s.right->Object();
    s.harness.SetTimeScale(c.timeScale);
    button->OnPointerDown(s.event);
    // Long enough for the scale animation to finish, so the end value is compared and not a point
    // on the way.
    s.harness.StepSeconds(0.25);
    EXPECT_NEAR(object.GetTransform().LocalScale().x, c.pressedScale, 1e-4f) << c.what;
    button->OnPointerUp(s.event);
    s.harness.StepSeconds(0.25);
    EXPECT_NEAR(object.GetTransform().LocalScale().x, 1, 1e-4f) << c.what;
  }
}

TEST(SteeringTest, PointerNotificationsReachTheButtons) {
  ControlsScene s;
  auto& rect = s.right->Object().AddRectTransform();
  rect.SetAnchoredPosition({200, 0});
  test::PointerDriver pointer(s.harness);
  // The button was moved 200 to the right of the screen centre, here (960, 540), so the pointer
  // has to land at x = 1160 to hit it.
  const Vector2 onRight{960 + 200, 540};
  pointer.Press(onRight);  // delivered at the frame's start; the frame then ramps
  EXPECT_TRUE(s.right->holding);
  EXPECT_NEAR(s.hub->horizontal, 0.1f, 1e-5f);
  // The release takes a frame too, and it is delivered before that frame's easing, so the value
  // has already dropped by a fifth: 0.1 x 0.8 = 0.08.
  pointer.Release(onRight);
  EXPECT_FALSE(s.right->isController);
  EXPECT_NEAR(s.hub->horizontal, 0.08f, 1e-5f);
}

// A pedal sets the vertical value when its event arrives, and holding it does not renew the value.
// So releasing the gas gives 0 although the brake is still down, and nothing brings back -1. The
// three frames after each event show that the value does not drift.
TEST(PedalTest, VerticalFollowsTheLastPedalEvent) {
  ControlsScene s;
  struct Step {
    // A pointer to member, so that the table can pick a pedal of the scene; null marks a row that
    // sends no event and only lets time pass.
    VerticalAxisButton* ControlsScene::*pedal;
    bool down;
    float vertical;
  } steps[] = {
      {&ControlsScene::gas, true, 1},
      {&ControlsScene::brake, true, -1},
      {&ControlsScene::gas, false, 0},  // brake still held: 0 all the same
      {nullptr, false, 0},               // and it stays 0
      {&ControlsScene::gas, true, 1},
      {&ControlsScene::gas, false, 0},
      {&ControlsScene::brake, false, 0},
  };
  int index = 0;
  for (const auto& step : steps) {
    if (step.pedal) {
      // Member access binds tighter than .*, so this reads as s.*(step.pedal).
      VerticalAxisButton* pedal = s.*step.pedal;
      step.down ? pedal->OnPointerDown(s.event) : pedal->OnPointerUp(s.event);
    }
    s.harness.Step(3);
    EXPECT_FLOAT_EQ(s.hub->GetAxis("Vertical"), step.vertical) << "step " << index;
    ++index;
  }
}

// A look area under the hub, fed with drag events by hand; one physics step per 0.02 s frame.
struct LookScene {
  LookScene() {
    harness.LoadScene([this](platform::Scene& scene) {
      hub = scene.CreateObject("Input")->AddBehaviour<MtInput>();
      look = scene.CreateObject("LookArea")->AddBehaviour<LookArea>();
    });
  }
  // Sets the anchor that later directions are measured from. No frame runs here, and Frame goes on
  // using the same event object.
  void BeginAt(Vector2 at) {
    event.position = at;
    look->OnBeginDrag(event);
  }
  // The pointer as the pointer system leaves it for this frame, then one frame.
  void Frame(Vector2 at, bool moved) {
    event.position = at;
    event.movedThisFrame = moved;
    look->OnDrag(event);
    harness.Step();
  }

  test::EngineHarness harness{0.02};
  MtInput* hub = nullptr;
  LookArea* look = nullptr;
  PointerEvent event;
};

// The vector from the pointer back to the anchor is cut to length 1, multiplied by the sensitivity
// and kept from falling below -1. From (100, 100) to (70, 130) the unit vector is (0.707, -0.707);
// sensitivity (0.5, 2) makes that (0.354, -1.414), and y ends at -1. Positive results above 1 come
// through, such as 0.707 x 3 = 2.12. A vector too short to normalise gives zero instead of a
// full-size look.
TEST(LookAreaTest, LookValuesAreTheClampedUnitDirectionBackToTheAnchor) {
  struct Case {
    const char* what;
    Vector2 sensitivity;
    Vector2 from, to;
    float mouseX, mouseY;
  } cases[] = {
      {"left, sensitivity 3", {3, 3}, {100, 100}, {80, 100}, 3, 0},
      {"right, sensitivity 3: clamped at -1", {3, 3}, {100, 100}, {120, 100}, -1, 0},
      {"up gives a negative Mouse Y", {1, 1}, {100, 100}, {100, 130}, 0, -1},
      {"down", {1, 1}, {100, 100}, {100, 40}, 0, 1},
      {"size does not depend on distance", {1, 1}, {100, 100}, {99, 100}, 1, 0},
      {"diagonal left-down", {1, 1}, {100, 100}, {70, 70}, 0.70710677f, 0.70710677f},
      {"diagonal left-down, sensitivity 3", {3, 3}, {100, 100}, {70, 70}, 2.1213203f, 2.1213203f},
      {"diagonal right-up, sensitivity 3", {3, 3}, {100, 100}, {130, 130}, -1, -1},
      {"own sensitivity per axis", {0.5f, 2}, {100, 100}, {70, 130}, 0.35355339f, -1},
      {"a sub-threshold move normalises to nothing", {3, 3}, {0, 0}, {-0.000005f, 0}, 0, 0},
  };
  for (const auto& c : cases) {
    LookScene s;
    s.look->lookSensitivity = c.sensitivity;
    s.BeginAt(c.from);
    s.Frame(c.to, true);
    EXPECT_NEAR(s.hub->GetAxis("Mouse X"), c.mouseX, 1e-5f) << c.what;
    EXPECT_NEAR(s.hub->GetAxis("Mouse Y"), c.mouseY, 1e-5f) << c.what;
  }
}

// A frame without movement zeroes both values and takes the pointer's position as the new anchor.
// Measured from the old anchor (100, 100), the last move to (80, 130) would still have a sideways
// part of about 0.55.
TEST(LookAreaTest, ARestingFingerStopsTheLookAndMovesTheAnchor) {
  LookScene s;
  s.BeginAt({100, 100});
  s.Frame({80, 100}, true);
  EXPECT_FLOAT_EQ(s.hub->mouseX, 1);
  s.Frame({80, 100}, false);
  EXPECT_FLOAT_EQ(s.hub->mouseX, 0);
  EXPECT_FLOAT_EQ(s.hub->mouseY, 0);
  EXPECT_EQ(s.look->startPos, (Vector2{80, 100}));
  // Measured from the new anchor: straight up, no sideways part left from the first move.
  s.Frame({80, 130}, true);
  EXPECT_FLOAT_EQ(s.hub->mouseX, 0);
  EXPECT_FLOAT_EQ(s.hub->mouseY, -1);
}

TEST(LookAreaTest, EndingTheDragZeroesTheLookAndStopsListening) {
  LookScene s;
  s.BeginAt({100, 100});
  s.Frame({80, 90}, true);
  s.look->OnEndDrag(s.event);
  EXPECT_EQ(s.hub->mouseX, 0);
  EXPECT_EQ(s.hub->mouseY, 0);
  EXPECT_EQ(s.look->startPos, (Vector2{0, 0}));
  EXPECT_FALSE(s.look->isDragging);
  // A value that the look area would not produce here, so that any later write by it, even of 0,
  // would show.
  s.hub->SetMouseX(0.5f);
  s.Frame({10, 10}, true);
  EXPECT_EQ(s.hub->mouseX, 0.5f);
}

// Beginning a drag only prepares the look area. Until the first OnDrag a frame must not write to
// the hub, or the 0.5 would be replaced as it is for a resting finger.
TEST(LookAreaTest, BeforeTheFirstDragNotificationTheLookIsLeftAlone) {
  LookScene s;
  s.hub->SetMouseX(0.5f);
  s.BeginAt({100, 100});
  s.harness.Step();
  EXPECT_EQ(s.hub->mouseX, 0.5f);
}

TEST(LookAreaTest, ARealDragThroughThePointerSystem) {
  LookScene s;
  s.look->Object().AddRectTransform().SetSizeDelta({400, 400});
  test::PointerDriver pointer(s.harness);
  pointer.Press({960, 540});
  pointer.MoveTo({940, 540});  // past the drag threshold: the drag begins here
  EXPECT_TRUE(s.look->isDragging);
  pointer.MoveTo({900, 540});
  // Only the direction counts, so a move straight left gives exactly 1 however far the pointer has
  // travelled.
  EXPECT_FLOAT_EQ(s.hub->mouseX, 1);
  EXPECT_FLOAT_EQ(s.hub->mouseY, 0);
  // The driver sends nothing here, so the pointer system itself has to mark the frame as unmoved
  // for the look to stop.
  s.harness.Step();  // no movement in this frame
  EXPECT_FLOAT_EQ(s.hub->mouseX, 0);
  pointer.Release({900, 540});
  EXPECT_FALSE(s.look->isDragging);
}

}  // namespace
}  // namespace ragdash
