#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/DataManager.h"
#include "platform/core/Engine.h"
#include "platform/input/HeadlessInputDevice.h"
#include "platform/input/KeyCode.h"
#include "race/RaceOverPanel.h"
#include "race/RaceProxy.h"
#include "support/GameWorld.h"

namespace ragdash {
namespace {

using platform::KeyCode;

constexpr int kGamepadStart = KeyCode::JoystickButton0 + 7;

// A one-lap career race on the real Harbour scene; the controls are already chosen unless
// this is the player's first race.
void LoadRace(test::GameWorld& world, bool firstRace = false) {
  DataManager& data = DataManager::Instance();
  data.SetGraphics(SelectedGraphics::Low);
  if (!firstRace) {
    data.SetInputTypeSelected(true);
    data.SetSelectedInputType(InputType::Buttons);
  }
  data.SetNextLevelLocked(true);
  data.SaveCurrentRaceInfo(
      RaceInfo("Harbour", 1, 2, "Race_Harbour", std::nullopt, RaceMode::Circuit, Reward(600, 0), true));
  world.Load("Race_Harbour");
  world.harness.StepSeconds(0.6);  // the race screen has settled
}

void PressKey(test::GameWorld& world, int key) {
  platform::HeadlessInputDevice::Install(world.Engine()).PressKey(key);
  world.harness.StepSeconds(0.6);
}

float TimeScale(test::GameWorld& world) { return world.Engine().Time().TimeScale(); }

// Escape (or the gamepad's start button) pauses the running race, and nothing else: over the
// result screen or the race-over panel a pause froze the game for good, with its own panel
// underneath them.
TEST(RaceScenePause, TheKeysPauseOnlyTheRunningRaceAndEveryOtherScreenStaysResponsive) {
  struct Case {
    const char* what;
    bool firstRace;
    std::function<void(test::GameWorld&)> bringUp;  // the screen the key is pressed on
    int key;
    bool pauses;
    // After the key: the screen does what it would have done without it.
    std::function<void(test::GameWorld&)> carryOn;
  } cases[] = {
      {"the running race, Escape", false, [](test::GameWorld&) {}, KeyCode::Escape, true,
       [](test::GameWorld& w) {
         w.Tap("Canvas/PausePanel/ResumeButton");
         EXPECT_EQ(TimeScale(w), 1);
         EXPECT_TRUE(w.Shown("GameUI"));
       }},
      {"the running race, start button", false, [](test::GameWorld&) {}, kGamepadStart, true,
       [](test::GameWorld& w) { w.Tap("Canvas/PausePanel/ResumeButton"); }},
      {"the career result screen", false,
       [](test::GameWorld& w) { w.Get<RaceProxy>("PlayerCar").LapComplete(); }, KeyCode::Escape, false,
       [](test::GameWorld& w) {
         w.harness.StepSeconds(6);
         EXPECT_TRUE(w.Shown("DoubleRewardPanel"));
         EXPECT_GT(DataManager::Instance().Money(), 0) << "the prize is paid";
         w.Tap("Canvas/DoubleRewardPanel/NoThanksButton");
         w.Tap("Canvas/CareerRaceFinishedPanel/MainMenuButton");
         EXPECT_EQ(w.Engine().ActiveSceneName(), "Menu");
       }},
      {"the career result screen, start button", false,
       [](test::GameWorld& w) { w.Get<RaceProxy>("PlayerCar").LapComplete(); }, kGamepadStart, false,
       [](test::GameWorld& w) {
         w.harness.StepSeconds(6);
         EXPECT_TRUE(w.Shown("DoubleRewardPanel"));
       }},
      {"the race-over panel", false,
       [](test::GameWorld& w) { w.Get<RaceOverPanel>("Canvas/RaceOverPanel").ShowPanel(); }, KeyCode::Escape, false,
       [](test::GameWorld& w) {
         w.Tap("Canvas/RaceOverPanel/RetryButton");
         EXPECT_FALSE(w.Shown("RaceOverPanel")) << "the race runs again";
         EXPECT_TRUE(w.Shown("GameUI"));
       }},
      {"the control choice of the first race", true, [](test::GameWorld&) {}, KeyCode::Escape, false,
       [](test::GameWorld& w) {
         EXPECT_EQ(TimeScale(w), 0) << "the choice holds the race";
         w.Tap("Canvas/SelectControlsPanel/ButtonsButton");
         EXPECT_EQ(TimeScale(w), 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::GameWorld world;
    LoadRace(world, c.firstRace);
    c.bringUp(world);
    world.harness.StepSeconds(0.6);
    const float before = TimeScale(world);
    PressKey(world, c.key);
    EXPECT_EQ(world.Shown("PausePanel"), c.pauses);
    EXPECT_EQ(TimeScale(world), c.pauses ? 0 : before);
    EXPECT_NO_THROW(c.carryOn(world));
  }
}

// The race-over panel comes up 4 s of real time after the crash, also during a pause; the
// pause panel stays on top and its Resume works, and the race screen stays behind the panel.
TEST(RaceScenePause, APausePanelIsOnTopOfARaceOverPanelThatCameUpUnderIt) {
  test::GameWorld world;
  LoadRace(world);
  world.Tap("Canvas/GameUI/PauseButton");
  ASSERT_TRUE(world.Shown("PausePanel"));
  ASSERT_EQ(TimeScale(world), 0);
  world.Get<RaceOverPanel>("Canvas/RaceOverPanel").ShowPanel();
  world.harness.StepSeconds(1);
  world.Tap("Canvas/PausePanel/ResumeButton");
  EXPECT_FALSE(world.Shown("PausePanel"));
  EXPECT_EQ(TimeScale(world), 1);
  EXPECT_TRUE(world.Shown("RaceOverPanel"));
  EXPECT_FALSE(world.Shown("GameUI"));
  world.Tap("Canvas/RaceOverPanel/MainMenuButton");
  EXPECT_EQ(world.Engine().ActiveSceneName(), "Menu");
}

}  // namespace
}  // namespace ragdash
