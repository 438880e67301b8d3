/*
 * Loads a race's input set-up from JSON text and plays it through: the first-race question, the
 * player's answer, then steering, a key button and the look settings. It covers the joins that
 * scene data makes by name, namely behaviour types, object references and click methods. Types are
 * registered first, then the harness and device are made, and one frame is stepped after loading
 * before anything is checked.
 */
#include <gtest/gtest.h>

#include <memory>

#include "data/DataManager.h"
#include "input/controls/ButtonControlsPanel.h"
#include "input/controls/HorizontalAxisButton.h"
#include "input/controls/LookArea.h"
#include "input/controls/RegisterControlsTypes.h"
#include "input/controls/SelectControlsPanel.h"
#include "input/hub/MtButton.h"
#include "input/hub/MtInput.h"
#include "input/hub/RegisterInputTypes.h"
#include "platform/RegisterPlatformTypes.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/input/HeadlessInputDevice.h"
#include "platform/scenefile/SceneFileLoader.h"
#include "platform/storage/MemoryPreferencesStore.h"
#include "platform/ui/Clickable.h"
#include "support/EngineHarness.h"
#include "ui/RegisterUiTypes.h"

namespace ragdash {
namespace {

// The input part of a race scene as scene data authors it.
constexpr const char* kRaceInput = R"({
  "objects": [
    { "name": "Input", "behaviours": [
        { "type": "MtInput", "enabled": false, "inputType": "Buttons", "accelerometerSensitivity": 2 } ] },
    { "name": "UI", "behaviours": [ { "type": "UIManager" } ] },
    { "name": "Controls", "children": [
        { "name": "Accelerometer" },
        { "name": "Buttons",
          "behaviours": [ { "type": "ButtonControlsPanel", "horizontalAxisButtons": [
              { "ref": "Controls/Buttons/Left" }, { "ref": "Controls/Buttons/Right" } ] } ],
          "children": [
            { "name": "Left", "behaviours": [ { "type": "HorizontalAxisButton" } ] },
            { "name": "Right", "behaviours": [ { "type": "HorizontalAxisButton", "positive": true } ] },
            { "name": "Gas", "behaviours": [ { "type": "VerticalAxisButton", "positive": true } ] },
            { "name": "Nitro", "behaviours": [ { "type": "Clickable" },
                                              { "type": "MtButton", "keyCode": 304, "onClickEvent": [] } ] } ] },
        { "name": "Look", "behaviours": [ { "type": "LookArea", "lookSensitivity": [3, 3] } ] } ] },
    { "name": "SelectControls", "rect": { "size": [600, 300] },
      "behaviours": [
        { "type": "UIElement", "elementName": "SelectControlsPanel" },
        { "type": "SelectControlsPanel", "id": "choice",
          "accelerometerControlsPanel": { "ref": "Controls/Accelerometer" },
          "buttonControlsPanel": { "ref": "Controls/Buttons" } } ],
      "children": [
        { "name": "ButtonsChoice", "behaviours": [
            { "type": "Clickable", "onClick": [ { "id": "choice", "method": "ButtonsInputSelected" } ] } ] } ] },
    { "name": "InputManager", "behaviours": [
        { "type": "InputManager", "selectControlsPanel": { "ref": "SelectControls" } } ] }
  ]
})";

TEST(InputSceneFileTest, AnAuthoredRaceInputWorksEndToEnd) {
  // The JSON names its behaviours and click methods as strings, so all four registrations have to
  // come before the text is loaded.
  platform::RegisterPlatformTypes();
  RegisterUiTypes();
  RegisterInputTypes();
  RegisterControlsTypes();
  // Left empty, so the race counts as the first one and asks for a scheme.
  auto store = std::make_shared<platform::MemoryPreferencesStore>();
  test::EngineHarness harness{{.frameDelta = 0.02, .store = store}};
  auto& device = platform::HeadlessInputDevice::Install(harness.Engine());
  platform::SceneFileLoader loader;
  harness.LoadScene([&](platform::Scene& scene) { loader.LoadText(kRaceInput, "race-input.json", scene); }, "Race");
  harness.Step();
  // Stops here if anything in the text failed to load. The streamed message is evaluated only on
  // failure, so front() is not called on an empty list.
  ASSERT_TRUE(harness.Log().Errors().empty()) << harness.Log().Errors().front();

  MtInput* hub = MtInput::Singleton();
  // The hub must be found although the scene data has it disabled.
  ASSERT_NE(hub, nullptr);
  platform::SceneObject* buttons = harness.Scene().Find("Controls/Buttons");
  // First race: asked, frozen; the authored choice button answers.
  EXPECT_EQ(harness.Engine().Time().TimeScale(), 0);
  // The click travels the authored route: the button's onClick names the id \"choice\" and a
  // method, which leads to the panel on SelectControls. That panel then stores 1, restarts time
  // and switches off the Accelerometer object it holds by reference.
  harness.Scene().Find("SelectControls/ButtonsChoice")->GetBehaviour<platform::Clickable>()->Click();
  EXPECT_EQ(store->GetInt("INPUT_TYPE", -1), 1);
  EXPECT_EQ(harness.Engine().Time().TimeScale(), 1);
  EXPECT_FALSE(harness.Scene().Find("Controls/Accelerometer")->ActiveSelf());
  EXPECT_TRUE(buttons->ActiveSelf());

  // The hub is authored disabled: axes come from the platform.
  device.SetAxis("Horizontal", -0.6f);
  EXPECT_FLOAT_EQ(hub->GetAxis("Horizontal"), -0.6f);
  // From here the hub answers with its own values. The device axis stays at -0.6, so the 0.1 read
  // further down cannot have come from the platform.
  hub->SetEnabled(true);
  // Shows that the number written in the scene data reached the field.
  EXPECT_FLOAT_EQ(hub->accelerometerSensitivity, 2);

  // The panel's second entry is the right button: holding it stops the easing.
  auto* right = buttons->Find("Right")->GetBehaviour<HorizontalAxisButton>();
  // Presses the button directly, as a finger would, with a default event.
  right->OnPointerDown({});
  harness.Step();
  // One frame of the ramp: rate 5 times 0.02 s gives 0.1, positive because Right is authored as
  // the positive button.
  EXPECT_NEAR(hub->GetAxis("Horizontal"), 0.1f, 1e-5f);

  // Nitro carries a Clickable and an MtButton on one object. The click must pass from the first to
  // the second, which marks its authored keyCode, 304, in the hub.
  buttons->Find("Nitro")->GetBehaviour<platform::Clickable>()->Click();
  EXPECT_TRUE(hub->inputs[304]);
  // The two-number array in the text becomes a Vector2. The extra parentheses are needed because
  // the macro would otherwise split its arguments at the comma inside the braces.
  EXPECT_EQ(harness.Scene().Find("Controls/Look")->GetBehaviour<LookArea>()->lookSensitivity, (platform::Vector2{3, 3}));
}

}  // namespace
}  // namespace ragdash
