#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdsManager.h"
#include "data/DataManager.h"
#include "frontend/PausePanel.h"
#include "platform/core/time/Engine.h"
#include "platform/input/HeadlessInputDevice.h"
#include "platform/input/KeyCode.h"
#include "platform/net/HttpClient.h"
#include "platform/core/scene/RectTransform.h"
#include "platform/system/HeadlessSystemServices.h"
#include "platform/system/ServiceSettings.h"
#include "race/PositionDisplayBar.h"
#include "race/PositionsPanel.h"
#include "race/RaceOverPanel.h"
#include "race/RaceProxy.h"
#include "support/AllocationCounter.h"
#include "support/GameWorld.h"
#include "support/LocalHttpServer.h"
#include "support/PictureEncoding.h"

namespace ragdash {
namespace {

using platform::KeyCode;

constexpr int kGamepadBack = KeyCode::JoystickButton0 + 6;
constexpr int kGamepadStart = KeyCode::JoystickButton0 + 7;

// A one-lap career race on the real Harbour scene; the controls are already chosen unless
// this is the player's first race.
void LoadRace(test::GameWorld& world, bool firstRace = false) {
  DataManager data = DataManager::Of(world.Engine());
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
      // The same key again resumes, as a second press of a phone's back does.
      {"the running race, Escape twice", false, [](test::GameWorld&) {}, KeyCode::Escape, true,
       [](test::GameWorld& w) {
         PressKey(w, KeyCode::Escape);
         EXPECT_FALSE(w.Shown("PausePanel"));
         EXPECT_EQ(TimeScale(w), 1);
         EXPECT_TRUE(w.Shown("GameUI"));
       }},
      {"the running race, back button twice", false, [](test::GameWorld&) {}, kGamepadBack, true,
       [](test::GameWorld& w) {
         PressKey(w, kGamepadBack);
         EXPECT_FALSE(w.Shown("PausePanel"));
         EXPECT_EQ(TimeScale(w), 1);
       }},
      {"the career result screen", false,
       [](test::GameWorld& w) { w.Get<RaceProxy>("PlayerCar").LapComplete(); }, KeyCode::Escape, false,
       [](test::GameWorld& w) {
         w.harness.StepSeconds(6);
         EXPECT_TRUE(w.Shown("DoubleRewardPanel"));
         EXPECT_GT(DataManager::Of(w.Engine()).Money(), 0) << "the prize is paid";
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

// A phone's screen stays on while the race is played, and only then: paused, over, waiting for
// the control choice or left for the menu it may sleep again.
// Whether the race can be paused is asked every frame (the screen is kept on while it can): the
// asking allocates nothing, so a running race's frames stay free of allocations.
TEST(RaceScenePause, AskingWhetherTheRunningRaceCanBePausedAllocatesNothing) {
  if (!test::AllocationsCounted()) GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
  test::GameWorld world;
  LoadRace(world);
  auto panels = world.Engine().FindBehaviours<PausePanel>();
  ASSERT_FALSE(panels.empty());
  bool canPause = false;
  const std::uint64_t allocations = test::AllocationsDuring([&] { canPause = panels.front()->CanPause(); });
  EXPECT_TRUE(canPause);
  EXPECT_EQ(allocations, 0u);
}

TEST(RaceSceneScreenAwake, TheScreenIsKeptOnOnlyWhileTheRaceIsPlayed) {
  struct Step {
    const char* what;
    std::function<void(test::GameWorld&)> act;
    bool awake;
  };
  const auto pause = [](test::GameWorld& w) { w.Tap("Canvas/GameUI/PauseButton"); };
  const auto resume = [](test::GameWorld& w) { w.Tap("Canvas/PausePanel/ResumeButton"); };
  const struct {
    const char* what;
    bool firstRace;
    std::vector<Step> steps;
  } cases[] = {
      {"paused and resumed, then finished", false,
       {{"racing", [](test::GameWorld&) {}, true},
        {"paused", pause, false},
        {"resumed", resume, true},
        {"the result screen", [](test::GameWorld& w) { w.Get<RaceProxy>("PlayerCar").LapComplete(); }, false}}},
      {"crashed out, retried, left from the pause", false,
       {{"the race-over panel", [](test::GameWorld& w) { w.Get<RaceOverPanel>("Canvas/RaceOverPanel").ShowPanel(); },
         false},
        {"retried", [](test::GameWorld& w) { w.Tap("Canvas/RaceOverPanel/RetryButton"); }, true},
        {"left for the menu",
         [&](test::GameWorld& w) {
           pause(w);
           w.Tap("Canvas/PausePanel/MainMenuButton");
           ASSERT_EQ(w.Engine().ActiveSceneName(), "Menu");
         },
         false}}},
      {"the first race's control choice", true,
       {{"choosing", [](test::GameWorld&) {}, false},
        {"chosen", [](test::GameWorld& w) { w.Tap("Canvas/SelectControlsPanel/ButtonsButton"); }, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::GameWorld world;
    LoadRace(world, c.firstRace);
    auto& services = static_cast<platform::HeadlessSystemServices&>(platform::SystemServices::Of(world.Engine()));
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.what);
      step.act(world);
      world.harness.StepSeconds(0.6);
      EXPECT_EQ(services.ScreenKeptAwake(), step.awake);
    }
  }
}

// The first race waits, frozen, for the control choice with the live standings on the screen;
// no car reports in frozen time, so rows that only reports fill read "1." with no name.
TEST(RaceSceneStandings, TheRowsNameEveryCarFromTheFirstFrameWhileTheControlChoiceIsUp) {
  test::GameWorld world;
  DataManager::Of(world.Engine()).SaveCurrentRaceInfo(
      RaceInfo("Harbour", 1, 5, "Race_Harbour", std::nullopt, RaceMode::Circuit, Reward(600, 0), true));
  world.Load("Race_Harbour");  // the first frame
  auto& list = world.Get<PositionsPanel>("Canvas/GameUI/Positions");
  for (int frame = 1; frame <= 30; ++frame) {
    SCOPED_TRACE(frame);
    ASSERT_EQ(TimeScale(world), 0) << "the choice holds the race";
    ASSERT_FALSE(list.bars.empty());
    for (std::size_t i = 0; i < list.bars.size(); ++i) {
      EXPECT_EQ(list.bars[i]->positionText->Text(), std::to_string(i + 1) + ".");
      EXPECT_FALSE(list.bars[i]->nameText->Text().empty()) << "row " << i + 1;
    }
    world.harness.Step();
  }
  EXPECT_EQ(list.bars.size(), 6u) << "the player and five opponents";
  EXPECT_TRUE(world.Shown("SelectControlsPanel"));
}

// The result screen tilts in over half a second and its first row comes at 0.25 s: the row must
// not keep the screen's tilt of that moment once the screen is in place.
TEST(RaceSceneResults, TheStandingsRowsStandUprightOnceTheScreenIsIn) {
  test::GameWorld world;
  LoadRace(world);
  world.Get<RaceProxy>("PlayerCar").LapComplete();
  world.harness.StepSeconds(0.3);
  platform::SceneObject& rows = world.Get("Canvas/CareerRaceFinishedPanel/Standings");
  ASSERT_EQ(rows.Children().size(), 1u);
  EXPECT_GT(std::abs(std::remainder(world.Get("Canvas/CareerRaceFinishedPanel").GetTransform().EulerAngles().z, 360.0f)),
            0.5f)
      << "the screen still tilts in";
  world.harness.StepSeconds(2);
  ASSERT_EQ(rows.Children().size(), 3u);
  for (platform::SceneObject* row : rows.Children()) {
    const platform::Vector3 angles = row->GetTransform().EulerAngles();
    for (float a : {angles.x, angles.y, angles.z}) EXPECT_NEAR(std::remainder(a, 360.0f), 0.0f, 0.01f) << row->Name();
  }
}

// Steps frames a millisecond of wall time apart, so that the local server can answer, until
// `done` holds; false after ten seconds.
bool StepUntil(test::GameWorld& world, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    world.harness.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The name of the object a tap in the middle of `path` reaches.
std::string OnTopOf(test::GameWorld& world, const std::string& path) {
  const platform::RectTransform* rect = world.Get(path).GetRectTransform();
  platform::SceneObject* top =
      world.pointer.System().HandlerObjectAt(world.Engine(), rect->ScreenMin() + rect->Size() * 0.5f);
  return top ? top->Name() : "nothing";
}

// The end of a crash-out on the real race scene: the advert decision picks the house
// interstitial and the race-over panel comes up. The interstitial's full-screen layer must not
// take the panel's taps until its picture is shown, nor for good when its own fetch fails.
TEST(RaceSceneHouseAdvert, TheInterstitialTakesTapsOnlyWhileItsPictureIsShown) {
  constexpr const char* kDocument = "/FOLDER_NAME/data.json";
  enum class Fault { DocumentRefused, PictureRefused, None };
  const struct {
    const char* what;
    Fault fault;
  } cases[] = {
      {"its document is refused", Fault::DocumentRefused},
      {"its picture is refused", Fault::PictureRefused},
      {"its picture comes late", Fault::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::LocalHttpServer server;  // outlives the world's connections
    test::GameWorld world;
    world.settings->url = server.Url(kDocument);
    server.ServeText(kDocument, "{\"TotalInterstitialPerc\": \"100\", \"HouseInterstitialPerc\": \"100\", "
                                "\"Id\": \"com.maker.other\", \"InterstitialSpriteUrl\": \"" +
                                    server.Url("/inter.png") + "\"}");
    const auto png = test::PictureEncoding::Png(8, 8, test::PictureEncoding::Solid(8, 8, 200, 40, 40));
    test::LocalHttpServer::Reply picture;
    picture.body.assign(png.begin(), png.end());
    picture.contentType = "image/png";
    picture.delay = std::chrono::milliseconds(c.fault == Fault::None ? 1500 : 0);
    if (c.fault == Fault::PictureRefused) picture.status = 403;
    server.Serve("/inter.png", picture);
    LoadRace(world);
    auto& services = static_cast<platform::HeadlessSystemServices&>(platform::SystemServices::Of(world.Engine()));

    AdsManager::instance->ShowInterstitial();
    world.Get<RaceOverPanel>("Canvas/RaceOverPanel").ShowPanel();
    platform::SceneObject& advert = world.Get("Canvas/HouseInterstitial");
    ASSERT_TRUE(StepUntil(world, [&] { return advert.ActiveSelf(); })) << "the decision picked the house advert";
    if (c.fault == Fault::DocumentRefused) server.ServeText(kDocument, "Forbidden", "text/plain", 403);
    world.harness.StepSeconds(0.6);  // the race-over panel is in place
    EXPECT_EQ(OnTopOf(world, "Canvas/RaceOverPanel/RetryButton"), "RetryButton") << "while the advert loads";

    if (c.fault == Fault::None) {
      ASSERT_TRUE(StepUntil(world, [&] { return world.Get("Canvas/HouseInterstitial/HouseAd").ActiveSelf(); }));
      EXPECT_EQ(OnTopOf(world, "Canvas/RaceOverPanel/RetryButton"), "HouseAd");
      world.Tap("Canvas/HouseInterstitial/HouseAd");
      ASSERT_EQ(services.OpenedUrls().size(), 1u);
      EXPECT_NE(services.OpenedUrls()[0].find("id=com.maker.other"), std::string::npos) << services.OpenedUrls()[0];
      world.Tap("Canvas/HouseInterstitial/HouseAd/Close");
    } else {
      ASSERT_TRUE(StepUntil(world, [&] {
        return !world.Get("Canvas/HouseInterstitial/HouseAd").ActiveSelf() && world.http->ActiveCount() == 0;
      }));
      world.harness.StepSeconds(0.5);
    }
    EXPECT_FALSE(world.Get("Canvas/HouseInterstitial/HouseAd").ActiveSelf());
    EXPECT_EQ(services.OpenedUrls().size(), c.fault == Fault::None ? 1u : 0u) << "never the store's bare page";
    world.Tap("Canvas/RaceOverPanel/RetryButton");
    EXPECT_FALSE(world.Shown("RaceOverPanel")) << "the race runs again";
  }
}

// Escape, or a gamepad's back button, closes the house interstitial that is up, as its close
// button does, and pauses nothing.
TEST(RaceSceneHouseAdvert, EscapeAndBackCloseTheInterstitial) {
  constexpr const char* kDocument = "/FOLDER_NAME/data.json";
  for (int key : {static_cast<int>(KeyCode::Escape), kGamepadBack}) {
    SCOPED_TRACE(key);
    test::LocalHttpServer server;
    test::GameWorld world;
    world.settings->url = server.Url(kDocument);
    server.ServeText(kDocument, "{\"TotalInterstitialPerc\": \"100\", \"HouseInterstitialPerc\": \"100\", "
                                "\"Id\": \"com.maker.other\", \"InterstitialSpriteUrl\": \"" +
                                    server.Url("/inter.png") + "\"}");
    const auto png = test::PictureEncoding::Png(8, 8, test::PictureEncoding::Solid(8, 8, 200, 40, 40));
    test::LocalHttpServer::Reply picture;
    picture.body.assign(png.begin(), png.end());
    picture.contentType = "image/png";
    server.Serve("/inter.png", picture);
    LoadRace(world);
    AdsManager::instance->ShowInterstitial();
    world.Get<RaceOverPanel>("Canvas/RaceOverPanel").ShowPanel();
    platform::SceneObject& advert = world.Get("Canvas/HouseInterstitial/HouseAd");
    ASSERT_TRUE(StepUntil(world, [&] {
      return advert.ActiveInHierarchy() && world.Get("Canvas/HouseInterstitial/HouseAd/Close").ActiveSelf();
    }));
    PressKey(world, key);
    EXPECT_FALSE(advert.ActiveSelf());
    EXPECT_FALSE(world.Shown("PausePanel"));
    EXPECT_TRUE(world.Shown("RaceOverPanel"));
  }
}

}  // namespace
}  // namespace ragdash
