/*
 * Drives the input hub MtInput, the MtButton that presses its keys and the ReadVehicleInput
 * helper, one simulated frame at a time. Values go in through a scripted device (axes,
 * acceleration, key presses) or through the hub's setters, and come out through GetAxis, the
 * inputs map or a VehicleInputReading. Tests on the fixture share a scene with one hub; those that
 * need their own frame length or script build a harness per case. ReadVehicleInput takes no hub
 * argument, so its result depends on which hub, if any, is registered when it is called.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/hub/MtButton.h"
#include "input/hub/MtInput.h"
#include "input/hub/VehicleInputReading.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/input/HeadlessInputDevice.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/Clickable.h"
#include "support/EngineHarness.h"

namespace ragdash {
namespace {

using platform::HeadlessInputDevice;
using platform::KeyCode;

// A race scene's hub on a scripted device, stepping 0.02 s frames (one physics step each).
class MtInputTest : public ::testing::Test {
 protected:
  // The constructor body runs after the members are initialised, so the scripted device is already
  // installed when the hub is created, and the null initialiser of hub cannot overwrite the
  // pointer stored here.
  MtInputTest() {
    harness.LoadScene([this](platform::Scene& scene) { hub = scene.CreateObject("Input")->AddBehaviour<MtInput>(); });
  }

  test::EngineHarness harness{0.02};
  // Must stay below harness: members are initialised in declaration order, and Install needs the
  // engine.
  HeadlessInputDevice& device = HeadlessInputDevice::Install(harness.Engine());
  MtInput* hub = nullptr;
};

// A disabled hub answers with the device's axis for whatever name it is asked, while an enabled
// one uses its own stored values or the tilt and gives 0 for names it does not know. Neither
// source is limited to -1..1: the tilt row expects -1.5 x 2 = -3, and the Buttons row gives back
// the stored 5.
TEST_F(MtInputTest, GetAxisFollowsSchemeSwitchAndExactNames) {
  struct Case {
    const char* what;
    bool enabled;
    InputType scheme;
    const char* axis;
    float expected;
  } cases[] = {
      {"pass-through ignores the Buttons value", false, InputType::Buttons, "Horizontal", 0.7f},
      {"pass-through ignores the tilt", false, InputType::Accelerometer, "Horizontal", 0.7f},
      {"pass-through of Vertical", false, InputType::Buttons, "Vertical", -0.2f},
      {"pass-through answers other names too", false, InputType::Buttons, "Fire1", 0.4f},
      {"tilt times sensitivity, unclamped", true, InputType::Accelerometer, "Horizontal", -1.5f * 2},
      {"Buttons steer from the stored value", true, InputType::Buttons, "Horizontal", 5},
      {"Vertical is stored under Accelerometer", true, InputType::Accelerometer, "Vertical", 0.5f},
      {"Vertical is stored under Buttons", true, InputType::Buttons, "Vertical", 0.5f},
      {"Mouse X", true, InputType::Buttons, "Mouse X", 0.25f},
      {"Mouse Y", true, InputType::Accelerometer, "Mouse Y", -0.75f},
      {"names are case-sensitive", true, InputType::Buttons, "horizontal", 0},
      {"lower-case vertical", true, InputType::Buttons, "vertical", 0},
      {"unknown name", true, InputType::Buttons, "Fire1", 0},
  };
  // The device's values differ from those stored in the hub below, so a result tells which source
  // answered: 0.7 or 5 for Horizontal, -0.2 or 0.5 for Vertical.
  device.SetAxis("Horizontal", 0.7f);
  device.SetAxis("Vertical", -0.2f);
  device.SetAxis("Fire1", 0.4f);
  device.SetAcceleration({-1.5f, 0.2f, -0.9f});
  hub->accelerometerSensitivity = 2;
  hub->SetHorizontalAxis(5);
  hub->SetVerticalAxis(0.5f);
  hub->SetMouseX(0.25f);
  hub->SetMouseY(-0.75f);
  for (const auto& c : cases) {
    hub->SetEnabled(c.enabled);
    hub->SetSelectedInputType(c.scheme);
    EXPECT_FLOAT_EQ(hub->GetAxis(c.axis), c.expected) << c.what;
  }
}

// No scheme is selected before the first read, so this also relies on a new hub being enabled and
// under Accelerometer. No frame is stepped between the readings, so a tilt value cached once per
// frame would fail the second one.
TEST_F(MtInputTest, TiltIsReadAtTheMomentOfTheCallAndTheStoredSteeringIsKept) {
  hub->SetHorizontalAxis(0.3f);
  device.SetAcceleration({0.6f, 0, -1});
  EXPECT_FLOAT_EQ(hub->GetAxis("Horizontal"), 0.6f);
  device.SetAcceleration({-0.1f, 0, -1});
  EXPECT_FLOAT_EQ(hub->GetAxis("Horizontal"), -0.1f);
  hub->SetSelectedInputType(InputType::Buttons);
  EXPECT_FLOAT_EQ(hub->GetAxis("Horizontal"), 0.3f);
}

// Frame by frame, in a per-frame hook: 'S' = SetKeyDown, 'G' = GetKeyDown (its result recorded).
// The latch is also recorded in each frame's late hook, after the frame's tasks.
struct LatchScript : platform::Behaviour {
  // One string of operations per frame. An empty string still uses up a frame, and past the end
  // both hooks do nothing.
  std::vector<std::string> frames;
  std::string reads;
  std::string lateLatch;
  std::size_t frame = 0;

  void OnFrame() override {
    if (frame >= frames.size()) return;
    for (char op : frames[frame]) {
      if (op == 'S') MtInput::instance->SetKeyDown(KeyCode::Space);
      if (op == 'G') reads += MtInput::instance->GetKeyDown(KeyCode::Space) ? '1' : '0';
    }
  }
  void OnLateFrame() override {
    if (frame >= frames.size()) return;
    lateLatch += MtInput::instance->inputs[KeyCode::Space] ? '1' : '0';
    // Advanced in the late hook, not in OnFrame, so that both hooks of a frame work on the same
    // entry.
    ++frame;
  }
};

// A read does not reset the latch at once: the reset comes in the following frame, after its
// OnFrame hooks and before its late hooks. So {"SG", "G", "G"} reads 1, 1, 0 and leaves the late
// digits 1, 0, 0. The reset clears whatever the latch holds by then, which is why in {"G", "S",
// ""} a read that found nothing still wipes the set made one frame later.
TEST(MtInputLatchTest, TheLatchResetsInTheFrameAfterARead) {
  struct Case {
    const char* what;
    std::vector<std::string> frames;
    std::string reads;
    std::string lateLatch;
  } cases[] = {
      {"set and never read stays down", {"S", "", "", ""}, "", "1111"},
      {"a read resets it after the next frame's hooks", {"SG", "", ""}, "1", "100"},
      {"a reader in the next frame still sees it", {"SG", "G", "G"}, "110", "100"},
      {"two reads in one frame both see it", {"SGG", ""}, "11", "10"},
      {"set again before the pending reset is cleared", {"SG", "S", ""}, "1", "100"},
      {"set again and read in that frame is seen", {"SG", "SG", "G"}, "110", "100"},
      {"a read before any set clears the next frame's set", {"G", "S", ""}, "0", "000"},
      {"a set after the read's reset stays", {"SG", "", "S", ""}, "1", "1011"},
  };
  for (const auto& c : cases) {
    // A new engine for each case, so that no latch or pending reset carries over.
    test::EngineHarness harness{0.02};
    LatchScript* script = nullptr;
    harness.LoadScene([&](platform::Scene& scene) {
      scene.CreateObject("Input")->AddBehaviour<MtInput>();
      script = scene.CreateObject("Script")->AddBehaviour<LatchScript>();
      script->frames = c.frames;
    });
    harness.Step(static_cast<int>(c.frames.size()));
    EXPECT_EQ(script->reads, c.reads) << c.what;
    EXPECT_EQ(script->lateLatch, c.lateLatch) << c.what;
  }
}

// What counts is whether the frame in which the key goes down contains a 0.02 s physics step in
// game time: 0.05 s holds two, 0.01 s holds none, and a time scale of 0 gives none however long
// the frame is.
TEST(MtInputSpaceTest, SpaceIsLatchedOnlyInFramesWithAPhysicsStep) {
  struct Case {
    const char* what;
    int key;
    double frameDelta;
    float timeScale;
    bool latched;
  } cases[] = {
      {"one physics step", KeyCode::Space, 0.02, 1, true},
      {"several physics steps", KeyCode::Space, 0.05, 1, true},
      {"a short frame without a step", KeyCode::Space, 0.01, 1, false},
      {"paused: no steps", KeyCode::Space, 0.02, 0, false},
      {"only space is polled", KeyCode::A, 0.02, 1, false},
  };
  for (const auto& c : cases) {
    test::EngineHarness harness{c.frameDelta};
    auto& device = HeadlessInputDevice::Install(harness.Engine());
    MtInput* hub = nullptr;
    harness.LoadScene([&](platform::Scene& scene) { hub = scene.CreateObject("Input")->AddBehaviour<MtInput>(); });
    harness.SetTimeScale(c.timeScale);
    device.PressKey(c.key);
    harness.Step();
    EXPECT_EQ(hub->inputs[c.key], c.latched) << c.what;
    // The press lasted one frame: a later step with physics does not latch it.
    hub->inputs[c.key] = false;
    // Normal time and a 0.02 s frame make sure that a physics step does run here, even for the
    // short-frame and paused rows; without one the check below would pass for the wrong reason.
    harness.SetTimeScale(1);
    harness.StepWithDelta(0.02);
    EXPECT_FALSE(hub->inputs[c.key]) << c.what;
  }
}

// The registered hub has a false entry for each code in KeyCode::All(), while the map of the
// second hub stays empty: only the hub that registers fills its latch.
TEST_F(MtInputTest, TheFirstLiveHubRegistersAndASecondStaysOut) {
  ASSERT_EQ(MtInput::Singleton(), hub);
  for (int code : KeyCode::All()) {
    auto entry = hub->inputs.find(code);
    ASSERT_NE(entry, hub->inputs.end()) << code;
    EXPECT_FALSE(entry->second) << code;
  }
  MtInput* second = harness.CreateObject("Second")->AddBehaviour<MtInput>();
  EXPECT_EQ(MtInput::Singleton(), hub);
  EXPECT_TRUE(second->inputs.empty());

  // The next scene's hub takes over once this scene is gone.
  MtInput* next = nullptr;
  harness.LoadScene([&](platform::Scene& scene) { next = scene.CreateObject("Input")->AddBehaviour<MtInput>(); },
                    "NextRace");
  EXPECT_EQ(MtInput::Singleton(), next);
  EXPECT_FALSE(next->inputs.empty());
}

// Filling again may add missing entries but not overwrite existing ones. Setting each key to false
// without looking would lose a press that is latched and not yet read.
TEST_F(MtInputTest, FillingTheLatchKeepsKeysAlreadyDown) {
  hub->SetKeyDown(KeyCode::Space);
  hub->InitializeInputDictionary();
  EXPECT_TRUE(hub->inputs[KeyCode::Space]);
  EXPECT_FALSE(hub->inputs[KeyCode::Return]);
}

// The listener itself looks at the latch, so the vector records what callbacks see during the
// click and not the state afterwards. Nothing calls GetKeyDown here, so no reset comes between the
// clicks.
TEST_F(MtInputTest, AButtonPressesItsKeyBeforeItsCallbacks) {
  platform::SceneObject* object = harness.CreateObject("Nitro");
  auto* clickable = object->AddBehaviour<platform::Clickable>();
  auto* button = object->AddBehaviour<MtButton>();
  button->keyCode = KeyCode::LeftShift;
  std::vector<bool> latchSeenByCallback;
  button->onClickEvent.AddListener([&] { latchSeenByCallback.push_back(hub->inputs[KeyCode::LeftShift]); });
  harness.Step();  // first frame: the button subscribes to its control
  ASSERT_EQ(button->button.Get(), clickable);

  clickable->Click();
  clickable->Click();
  EXPECT_EQ(latchSeenByCallback, (std::vector<bool>{true, true}));

  // A click after the button is gone does nothing of the button's.
  button->Destroy();
  // Cleared by hand because the two clicks left it true; only then does a false after the third
  // click show that the button no longer answers.
  hub->inputs[KeyCode::LeftShift] = false;
  clickable->Click();
  EXPECT_FALSE(hub->inputs[KeyCode::LeftShift]);
  EXPECT_EQ(latchSeenByCallback.size(), 2u);
}

// Throttle is the signed vertical value as it stands. Brake is the negative part of it as a
// positive amount, held to at most 1: -0.4 gives throttle -0.4 and brake 0.4, and -3 gives
// throttle -3 but brake 1.
TEST_F(MtInputTest, VehicleReadingSplitsTheVerticalAxisIntoThrottleAndBrake) {
  struct Case {
    float vertical, horizontal;
    float throttle, brake, steering;
  } cases[] = {
      {1, 0.5f, 1, 0, 0.5f},
      {-1, -0.25f, -1, 1, -0.25f},
      {-0.4f, 0, -0.4f, 0.4f, 0},
      {0, 0, 0, 0, 0},
      {2.5f, 3, 2.5f, 0, 3},  // stored values are not clamped
      {-3, 0, -3, 1, 0},
  };
  // Under Buttons the steering comes from the value stored in the loop; under Accelerometer the
  // tilt would answer instead.
  hub->SetSelectedInputType(InputType::Buttons);
  for (const auto& c : cases) {
    hub->SetVerticalAxis(c.vertical);
    hub->SetHorizontalAxis(c.horizontal);
    VehicleInputReading reading = ReadVehicleInput();
    EXPECT_FLOAT_EQ(reading.throttle, c.throttle) << c.vertical;
    EXPECT_FLOAT_EQ(reading.brake, c.brake) << c.vertical;
    EXPECT_FLOAT_EQ(reading.steering, c.steering) << c.horizontal;
  }
  // The package's own axis names, and tilt steering, reach the hub unchanged.
  hub->SetSelectedInputType(InputType::Accelerometer);
  device.SetAcceleration({0.3f, 0, -1});
  EXPECT_FLOAT_EQ(ReadVehicleInput("Vertical", "Horizontal").steering, 0.3f);
  EXPECT_FLOAT_EQ(ReadVehicleInput("Vertical", "Mouse X").steering, hub->mouseX);
}

// The engine runs but no hub was created in it, so the reader has to fall back to a neutral
// reading.
TEST(VehicleInputReadingTest, AllZeroWithoutAHub) {
  test::EngineHarness harness;
  VehicleInputReading reading = ReadVehicleInput();
  EXPECT_EQ(reading.throttle, 0);
  EXPECT_EQ(reading.brake, 0);
  EXPECT_EQ(reading.steering, 0);
}

}  // namespace
}  // namespace ragdash
