#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "data/DataManager.h"
#include "platform/core/time/Engine.h"
#include "platform/core/scene/RectTransform.h"
#include "platform/input/HeadlessInputDevice.h"
#include "platform/ui/PointerSystem.h"
#include "platform/window/SdlInput.h"
#include "platform/window/SdlWindow.h"
#include "race/RaceOverPanel.h"
#include "race/RaceProxy.h"
#include "support/GameWorld.h"
#include "support/WindowCapture.h"

namespace ragdash {
namespace {

using platform::SdlInput;
using platform::SdlWindow;

// The real race scene with the window's input backend: keys and clicks are SDL events pushed
// into the window's queue and read at the next frame's start, as in a played window.
class RaceScreensWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::HasDisplay()) GTEST_SKIP() << "no DISPLAY";
    platform::WindowOptions options;
    options.width = 1280;
    options.height = 720;
    std::string error;
    window = SdlWindow::Open(options, &error);
    ASSERT_TRUE(window) << error;
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own opening events
    world = std::make_unique<test::GameWorld>();
    platform::Engine& engine = world->Engine();
    engine.SetScreenSize(window->DrawableWidth(), window->DrawableHeight());
    input = std::make_shared<SdlInput>(*window, platform::HeadlessInputDevice::Install(engine),
                                       platform::PointerSystem::Of(engine));
    engine.AddSystem(input);

    DataManager data = DataManager::Of(world->Engine());
    data.SetGraphics(SelectedGraphics::Low);
    data.SetInputTypeSelected(true);
    data.SetSelectedInputType(InputType::Buttons);
    data.SaveCurrentRaceInfo(
        RaceInfo("Harbour", 1, 2, "Race_Harbour", std::nullopt, RaceMode::Circuit, Reward(600, 0), true));
    world->Load("Race_Harbour");
    world->harness.StepSeconds(0.6);
  }
  void TearDown() override {
    world.reset();  // the engine's systems go before the window
    window.reset();
  }

  void Push(SDL_Event event) {
    SDL_PushEvent(&event);
    world->harness.Step(2);
  }
  void PressEscape() {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event event{};
      event.type = type;
      event.key.windowID = window->WindowId();
      event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      event.key.keysym.sym = SDLK_ESCAPE;
      Push(event);
    }
  }
  // A mouse click in the middle of an interface object (screen y runs up, window y down).
  void Click(const std::string& path) {
    const platform::RectTransform* rect = world->Get(path).GetRectTransform();
    const platform::Vector2 at = rect->ScreenMin() + rect->Size() * 0.5f;
    const float scale = static_cast<float>(window->DrawableWidth()) / 1280.0f;
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event event{};
      event.type = type;
      event.button.windowID = window->WindowId();
      event.button.button = SDL_BUTTON_LEFT;
      event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      event.button.x = static_cast<int>(at.x / scale);
      event.button.y = static_cast<int>((static_cast<float>(world->Engine().ScreenHeight()) - at.y) / scale);
      Push(event);
    }
    world->harness.StepSeconds(1);
  }

  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<test::GameWorld> world;
  std::shared_ptr<SdlInput> input;
};

// Escape over the result screen or the race-over panel froze the game for good; now it changes
// nothing there, and a click still reaches the panel's buttons.
TEST_F(RaceScreensWindowTest, EscapeOnTheResultScreenAndTheRaceOverPanelLeavesTheGameResponsive) {
  world->Get<RaceProxy>("PlayerCar").LapComplete();  // the only lap
  world->harness.StepSeconds(0.6);
  PressEscape();
  EXPECT_FALSE(world->Shown("PausePanel"));
  EXPECT_EQ(world->Engine().Time().TimeScale(), 1);
  world->harness.StepSeconds(6);
  EXPECT_TRUE(world->Shown("DoubleRewardPanel")) << "the reveal went on";
  EXPECT_GT(DataManager::Of(world->Engine()).Money(), 0) << "the prize is paid";
  Click("Canvas/DoubleRewardPanel/NoThanksButton");
  EXPECT_FALSE(world->Shown("DoubleRewardPanel"));
  Click("Canvas/CareerRaceFinishedPanel/RetryButton");
  ASSERT_FALSE(world->Shown("CareerRaceFinishedPanel")) << "the race runs again";

  world->harness.StepSeconds(0.6);
  world->Get<RaceOverPanel>("Canvas/RaceOverPanel").ShowPanel();
  world->harness.StepSeconds(0.6);
  PressEscape();
  EXPECT_FALSE(world->Shown("PausePanel"));
  EXPECT_EQ(world->Engine().Time().TimeScale(), 1);
  Click("Canvas/RaceOverPanel/MainMenuButton");
  EXPECT_EQ(world->Engine().ActiveSceneName(), "Menu");
}

// In the running race Escape pauses, and the pause panel's Resume takes the click.
TEST_F(RaceScreensWindowTest, EscapeInTheRunningRacePausesAndResumeTakesTheClick) {
  PressEscape();
  ASSERT_TRUE(world->Shown("PausePanel"));
  EXPECT_EQ(world->Engine().Time().TimeScale(), 0);
  world->harness.StepSeconds(0.6);
  Click("Canvas/PausePanel/ResumeButton");
  EXPECT_FALSE(world->Shown("PausePanel"));
  EXPECT_EQ(world->Engine().Time().TimeScale(), 1);
  EXPECT_TRUE(world->Shown("GameUI"));
}

}  // namespace
}  // namespace ragdash
