/*
 * Feeds key, stick, pointer and tilt input to a headless device and checks what the game side
 * reads from it. Events are queued between frames and take effect when the harness runs the next
 * one, so the order is event, Step, then read. Scripted axis values and acceleration are the
 * exception and can be read at once. The table tests build a new engine for each row, so no held
 * key or half-ramped axis carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/HeadlessInputDevice.h"
#include "platform/input/KeyCode.h"
#include "support/EngineHarness.h"

namespace ragdash::platform {
namespace {

class InputDeviceTest : public ::testing::Test {
 protected:
  test::EngineHarness harness;  // 1/60 s frames
  // Initialised after the harness, whose engine it needs; the reference is valid as long as that
  // engine keeps the device.
  HeadlessInputDevice& device = HeadlessInputDevice::Install(harness.Engine());
};

// Installing again returns the device already there, so separate pieces of test code can each call
// Install and share one device.
TEST_F(InputDeviceTest, InstallSetsOneDeviceAsTheService) {
  EXPECT_EQ(&HeadlessInputDevice::Install(harness.Engine()), &device);
  EXPECT_EQ(harness.Engine().Service<InputDevice>(), &device);
}

TEST_F(InputDeviceTest, KeysGoDownInTheFrameAfterTheEvent) {
  struct Case {
    const char* what;
    // One string may hold several events for the same frame: "hr" holds and releases before the
    // frame runs, which reads as down but not held.
    std::vector<std::string> frames;  // per frame before it runs: 'p' press, 'h' hold, 'r' release
    std::string down;                 // GetKeyDown after each frame
    std::string held;                 // GetKey after each frame
  } cases[] = {
      {"a press lasts one frame", {"p", "", ""}, "100", "000"},
      {"a hold is down once, held until released", {"h", "", "r", ""}, "1000", "1100"},
      {"holding a held key again is no new press", {"h", "h", ""}, "100", "111"},
      {"press and release before a frame still goes down", {"hr", ""}, "10", "00"},
      {"a second press after a release goes down again", {"h", "r", "h"}, "101", "101"},
  };
  for (const auto& c : cases) {
    test::EngineHarness h;
    auto& d = HeadlessInputDevice::Install(h.Engine());
    std::string down, held;
    for (const auto& frame : c.frames) {
      for (char op : frame) {
        if (op == 'p') d.PressKey(KeyCode::Space);
        if (op == 'h') d.HoldKey(KeyCode::Space);
        if (op == 'r') d.ReleaseKey(KeyCode::Space);
      }
      // Asked about a key that is never touched, to show that the events reach Space alone.
      EXPECT_FALSE(d.GetKeyDown(KeyCode::Return)) << c.what;
      h.Step();
      // Builds one digit for each frame, so a whole history compares as a string: "1100" is held
      // for two frames, then up for two.
      down += d.GetKeyDown(KeyCode::Space) ? '1' : '0';
      held += d.GetKey(KeyCode::Space) ? '1' : '0';
    }
    EXPECT_EQ(down, c.down) << c.what;
    EXPECT_EQ(held, c.held) << c.what;
  }
}

// At 60 frames a second a rate of 3 per second is 0.05 a frame, so 10 frames reach 0.5 and 20
// reach 1. Reversing from 1 drops to 0 first and then moves one step, giving -0.05 and not 0.95.
TEST_F(InputDeviceTest, KeyAxesRampFallBackAndSnapOnReversal) {
  struct Case {
    const char* what;
    const char* axis;
    int firstKey;
    int firstFrames;
    int secondKey;  // KeyCode::None: all released
    int secondFrames;
    float expected;
  } cases[] = {
      {"ramps at 3 per second", "Horizontal", KeyCode::RightArrow, 10, KeyCode::None, 0, 0.5f},
      {"stops at 1", "Horizontal", KeyCode::D, 40, KeyCode::None, 0, 1},
      {"falls back at 3 per second", "Horizontal", KeyCode::RightArrow, 20, KeyCode::None, 10, 0.5f},
      {"reaches 0 and stays", "Horizontal", KeyCode::RightArrow, 20, KeyCode::None, 40, 0},
      {"reversing starts from the centre", "Horizontal", KeyCode::RightArrow, 20, KeyCode::A, 1, -0.05f},
      {"left is negative", "Horizontal", KeyCode::LeftArrow, 10, KeyCode::None, 0, -0.5f},
      {"vertical from W", "Vertical", KeyCode::W, 10, KeyCode::None, 0, 0.5f},
      {"vertical from the down arrow", "Vertical", KeyCode::DownArrow, 40, KeyCode::None, 0, -1},
      {"other axes ignore the keys", "Vertical", KeyCode::RightArrow, 10, KeyCode::None, 0, 0},
  };
  for (const auto& c : cases) {
    test::EngineHarness h;
    auto& d = HeadlessInputDevice::Install(h.Engine());
    d.HoldKey(c.firstKey);
    h.Step(c.firstFrames);
    // The release is an event like any other: where no frames follow, the axis still reads what
    // the first key built up.
    d.ReleaseKey(c.firstKey);
    if (c.secondKey != KeyCode::None) d.HoldKey(c.secondKey);
    h.Step(c.secondFrames);
    EXPECT_NEAR(d.GetAxis(c.axis), c.expected, 1e-4f) << c.what;
  }
}

// Input up to 0.19 reads as 0 and the rest is stretched over the full range: 0.595 gives (0.595 -
// 0.19) / 0.81 = 0.5, and 0.8 gives 0.61 / 0.81 = 0.75309. Keys and stick are compared by size, so
// 0.2, which becomes about 0.012, loses to the 0.05 of a key held for one frame.
TEST_F(InputDeviceTest, TheStickHasADeadZoneAndWinsWhenPushedFurther) {
  struct Case {
    Vector2 stick;
    bool rightHeld;
    float horizontal, vertical;
  } cases[] = {
      {{0.1f, -0.19f}, false, 0, 0},
      {{1, -1}, false, 1, -1},
      {{0.595f, -0.595f}, false, 0.5f, -0.5f},
      {{3, 0}, false, 1, 0},         // out of range: held to the edge
      {{-0.8f, 0}, true, -0.75309f, 0},  // keys at 0.05 after one frame, the stick further
      {{0.2f, 0}, true, 0.05f, 0},       // the stick barely out of the dead zone: the keys win
  };
  for (const auto& c : cases) {
    test::EngineHarness h;
    auto& d = HeadlessInputDevice::Install(h.Engine());
    d.SetStick(c.stick);
    if (c.rightHeld) d.HoldKey(KeyCode::RightArrow);
    h.Step();
    EXPECT_NEAR(d.GetAxis("Horizontal"), c.horizontal, 1e-4f) << c.stick.x;
    EXPECT_NEAR(d.GetAxis("Vertical"), c.vertical, 1e-4f) << c.stick.y;
  }
}

// Motions within one frame add up and are scaled by 0.1: 4 + 6 gives 1 and -10 - 10 gives -2. The
// sum starts again each frame, so a still pointer reads 0.
TEST_F(InputDeviceTest, MouseAxesAreThisFramesPointerMovement) {
  device.AddPointerMotion({4, -10});
  device.AddPointerMotion({6, -10});
  harness.Step();
  EXPECT_FLOAT_EQ(device.GetAxis("Mouse X"), 1);
  EXPECT_FLOAT_EQ(device.GetAxis("Mouse Y"), -2);
  harness.Step();
  EXPECT_FLOAT_EQ(device.GetAxis("Mouse X"), 0);
  EXPECT_FLOAT_EQ(device.GetAxis("Mouse Y"), 0);
}

TEST_F(InputDeviceTest, ScriptedAxesAndTiltAnswerAtOnce) {
  device.HoldKey(KeyCode::RightArrow);
  // More than the 20 frames the ramp needs, so the key's own value is 1 beneath the override.
  harness.Step(40);
  device.SetAxis("Horizontal", -0.3f);
  device.SetAxis("Throttle", 0.6f);
  device.SetAcceleration({0.25f, -0.5f, -0.8f});
  EXPECT_FLOAT_EQ(device.GetAxis("Horizontal"), -0.3f);
  EXPECT_FLOAT_EQ(device.GetAxis("Throttle"), 0.6f);
  EXPECT_EQ(device.Acceleration(), (Vector3{0.25f, -0.5f, -0.8f}));
  // Clearing uncovers the key's value without another frame. Axis names are case sensitive, so
  // "horizontal" is an unknown axis and reads 0.
  device.ClearAxisOverride("Horizontal");
  EXPECT_FLOAT_EQ(device.GetAxis("Horizontal"), 1);
  EXPECT_FLOAT_EQ(device.GetAxis("horizontal"), 0);
}

}  // namespace
}  // namespace ragdash::platform
