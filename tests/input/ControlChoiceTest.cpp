/*
 * Checks how a race settles on tilt or button steering from two stored numbers, one for the scheme
 * and one marking that the player has chosen. The fixture builds the scene in code, and the tests
 * read the result from the hub, the two panels, the choice element and the engine's time scale.
 * Whatever a test puts in the store has to be there before the race is loaded, because the choice
 * is settled by the end of the first frame.
 */
#include <gtest/gtest.h>

#include <memory>

#include "data/DataManager.h"
#include "input/controls/InputManager.h"
#include "input/controls/RegisterControlsTypes.h"
#include "input/controls/SelectControlsPanel.h"
#include "input/hub/MtInput.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/storage/MemoryPreferencesStore.h"
#include "platform/ui/Clickable.h"
#include "support/EngineHarness.h"
#include "ui/UIElement.h"
#include "ui/UIManager.h"

namespace ragdash {
namespace {

// A race scene's input set-up over a fresh store: hub, UI manager, the choice panel's element,
// both control panels (active at the start, so a change shows) and the input manager.
class ControlChoiceTest : public ::testing::Test {
 protected:
  // Builds a new scene and points the fixture's fields at its objects, so a second call stands for
  // the next race. Both panels start active and the hub starts on Accelerometer each time, which
  // means a Buttons result after loading can only have come from the store.
  void LoadRace() {
    harness.LoadScene([this](platform::Scene& scene) {
      hub = scene.CreateObject("Input")->AddBehaviour<MtInput>();
      hub->SetSelectedInputType(InputType::Accelerometer);
      scene.CreateObject("UI")->AddBehaviour<UIManager>();
      platform::SceneObject* choiceObject = scene.CreateObject("SelectControls");
      choiceObject->AddRectTransform();
      element = choiceObject->AddBehaviour<UIElement>();
      element->elementName = "SelectControlsPanel";
      choice = choiceObject->AddBehaviour<SelectControlsPanel>();
      accelerometerPanel = scene.CreateObject("AccelerometerControls");
      buttonPanel = scene.CreateObject("ButtonControls");
      choice->accelerometerControlsPanel = accelerometerPanel;
      choice->buttonControlsPanel = buttonPanel;
      scene.CreateObject("InputManager")->AddBehaviour<InputManager>()->selectControlsPanel = choice;
    }, "Race");
    harness.Step();  // the race scene's first frame
  }

  // Declared ahead of the harness because members are initialised in declaration order and the
  // harness takes this pointer in its own initialiser.
  std::shared_ptr<platform::MemoryPreferencesStore> store = std::make_shared<platform::MemoryPreferencesStore>();
  test::EngineHarness harness{{.store = store}};
  // These pointers are null until LoadRace fills them, and each further load overwrites them.
  MtInput* hub = nullptr;
  UIElement* element = nullptr;
  SelectControlsPanel* choice = nullptr;
  platform::SceneObject* accelerometerPanel = nullptr;
  platform::SceneObject* buttonPanel = nullptr;
};

TEST_F(ControlChoiceTest, TheFirstRaceAsksWithTheGameFrozen) {
  LoadRace();
  EXPECT_FALSE(element->IsHidden());
  EXPECT_EQ(harness.Engine().Time().TimeScale(), 0);
  // Taken once the freeze is in force, then compared exactly: with a time scale of 0, two seconds
  // of frames must add nothing to game time.
  const double gameTime = harness.Engine().Time().Time();
  harness.StepSeconds(2);
  EXPECT_EQ(harness.Engine().Time().TimeScale(), 0);
  EXPECT_EQ(harness.Engine().Time().Time(), gameTime);
  // Nothing chosen yet: nothing stored, both panels as the scene has them.
  EXPECT_EQ(store->GetInt("INPUT_TYPE_SELECTED", -1), -1);
  EXPECT_TRUE(accelerometerPanel->ActiveSelf());
  EXPECT_TRUE(buttonPanel->ActiveSelf());
}

TEST_F(ControlChoiceTest, AChoiceStoresTheSchemeUnfreezesAndShowsItsPanel) {
  // One row for each button on the choice panel. Tapping Buttons must store 1, turn the
  // accelerometer panel off and leave the button panel on; Accelerometer stores 0 and does the
  // reverse.
  struct Case {
    const char* what;
    bool buttons;  // which choice the player taps
    int stored;
    bool accelerometerActive, buttonsActive;
  } cases[] = {
      {"Buttons", true, 1, false, true},
      {"Accelerometer", false, 0, true, false},
  };
  for (const auto& c : cases) {
    // Each pass needs an empty store, also set as the engine's service in place of the last one.
    // Otherwise the second pass would find the first pass's chosen mark and the race would not
    // ask.
    store = std::make_shared<platform::MemoryPreferencesStore>();
    harness.Engine().SetService<platform::PreferencesStore>(store);
    LoadRace();
    c.buttons ? choice->ButtonsInputSelected() : choice->AccelerometerInputSelected();
    // The fallback of -1 tells a missing key apart from Accelerometer, which is stored as 0.
    EXPECT_EQ(store->GetInt("INPUT_TYPE", -1), c.stored) << c.what;
    EXPECT_EQ(store->GetInt("INPUT_TYPE_SELECTED", -1), 1) << c.what;
    EXPECT_EQ(hub->inputType, static_cast<InputType>(c.stored)) << c.what;
    EXPECT_EQ(choice->inputType, static_cast<InputType>(c.stored)) << c.what;
    EXPECT_EQ(harness.Engine().Time().TimeScale(), 1) << c.what;
    EXPECT_EQ(accelerometerPanel->ActiveSelf(), c.accelerometerActive) << c.what;
    EXPECT_EQ(buttonPanel->ActiveSelf(), c.buttonsActive) << c.what;
    EXPECT_TRUE(element->IsHidden()) << c.what;
    // The next race applies the stored scheme without asking.
    LoadRace();
    // The reloaded scene has new panels and a new hub, so these checks cover what was read back
    // from the store, not what the tap left behind.
    EXPECT_TRUE(element->IsHidden()) << c.what;
    EXPECT_EQ(harness.Engine().Time().TimeScale(), 1) << c.what;
    EXPECT_EQ(hub->inputType, static_cast<InputType>(c.stored)) << c.what;
    EXPECT_EQ(buttonPanel->ActiveSelf(), c.buttonsActive) << c.what;
  }
}

TEST_F(ControlChoiceTest, AStoredSchemeIsAppliedAtRaceStart) {
  // A row gives what the store holds before the race and what must be seen after its first frame.
  // The scheme counts only with the chosen mark: in the last row 1 is stored without it, so the
  // hub stays on the 0 that LoadRace gave it and both panels stay on.
  struct Case {
    const char* what;
    bool selected;
    int stored;
    int hubScheme;
    bool accelerometerActive, buttonsActive;
    bool asked;
  } cases[] = {
      {"Buttons", true, 1, 1, false, true, false},
      {"Accelerometer", true, 0, 0, true, false, false},
      {"an unknown number goes to the hub, panels unchanged", true, 2, 2, true, true, false},
      {"a scheme stored without the chosen mark still asks", false, 1, 0, true, true, true},
  };
  for (const auto& c : cases) {
    store = std::make_shared<platform::MemoryPreferencesStore>();
    harness.Engine().SetService<platform::PreferencesStore>(store);
    store->SetInt("INPUT_TYPE", c.stored);
    store->SetInt("INPUT_TYPE_SELECTED", c.selected ? 1 : 0);
    // Sets normal speed before each load, so the scale read below is this load's result, whatever
    // an earlier case left.
    harness.SetTimeScale(1);
    LoadRace();
    EXPECT_EQ(static_cast<int>(hub->inputType), c.hubScheme) << c.what;
    EXPECT_EQ(accelerometerPanel->ActiveSelf(), c.accelerometerActive) << c.what;
    EXPECT_EQ(buttonPanel->ActiveSelf(), c.buttonsActive) << c.what;
    EXPECT_EQ(element->IsHidden(), !c.asked) << c.what;
    // Asking and freezing go together: a race that asks stands at 0, and one that applies a stored
    // scheme runs at 1.
    EXPECT_EQ(harness.Engine().Time().TimeScale(), c.asked ? 0 : 1) << c.what;
  }
}

TEST_F(ControlChoiceTest, TheChoiceButtonsReachThePanelByMethodName) {
  // Registered before the click because the call below names its method as a string, which has to
  // be matched to the panel's real method.
  RegisterControlsTypes();
  LoadRace();
  auto* buttons = harness.CreateObject("ButtonsChoice")->AddBehaviour<platform::Clickable>();
  buttons->OnClick().AddCall(choice, "ButtonsInputSelected");
  buttons->Click();
  EXPECT_EQ(store->GetInt("INPUT_TYPE", -1), 1);
  EXPECT_EQ(harness.Engine().Time().TimeScale(), 1);
  // The empty error log shows that the method name was found.
  EXPECT_TRUE(harness.Log().Errors().empty());
}

TEST_F(ControlChoiceTest, AnUnknownStoredSchemeSteersFromTheStoredValue) {
  store->SetInt("INPUT_TYPE", 2);
  store->SetInt("INPUT_TYPE_SELECTED", 1);
  LoadRace();
  // With 2 stored, the hub gives back the value set here unchanged.
  hub->SetHorizontalAxis(-0.4f);
  EXPECT_FLOAT_EQ(hub->GetAxis("Horizontal"), -0.4f);
}

}  // namespace
}  // namespace ragdash
