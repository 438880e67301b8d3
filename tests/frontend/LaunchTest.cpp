#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "MenuScene.h"
#include "frontend/CareerPanel.h"
#include "frontend/CareerRaceButton.h"
#include "frontend/LoadingPanel.h"
#include "frontend/NoticePanel.h"
#include "frontend/SceneLoader.h"
#include "frontend/StartQuickRace.h"
#include "platform/core/scene/Scene.h"
#include "platform/render/Animator.h"
#include "platform/ui/Image.h"

namespace ragdash {
namespace {

// The index shows up in every value that tells races apart: Race(3) is "Race 3" on "Track3" with a
// money prize of 4000.
RaceInfo Race(int index, bool career = true) {
  return RaceInfo("Race " + std::to_string(index), 3, 4, "Track" + std::to_string(index), std::nullopt,
                  RaceMode::Circuit, Reward(1000 * (index + 1), 0), career);
}

// The menu with a five-race ladder (six buttons, one to spare) and a quick race; the race scenes
// are registered so that loads can complete.
class Ladder {
 public:
  explicit Ladder(int unlocked) {
    // Saved values go in before the frame at the end of this constructor, so they are in place
    // from the menu's first frame on.
    menu.store->SetInt("GRAPHICS_KEY", 2);
    menu.store->SetInt("UNLOCKED_LEVELS", unlocked);
    panel = menu.Add<CareerPanel>("CareerPanel");
    for (int i = 0; i < 5; ++i) panel->races.push_back(Race(i));
    for (int i = 0; i < 6; ++i) {
      platform::SceneObject* object = menu.Object("RaceButton" + std::to_string(i), &menu.ui.Canvas());
      // The image, the clickable and the race button share one object; Grey and Click look them up
      // there through the button.
      object->AddBehaviour<platform::Image>();
      object->AddBehaviour<platform::Clickable>();
      auto* button = object->AddBehaviour<CareerRaceButton>();
      button->lockedIcon = menu.Object("Padlock", object);
      button->raceNameText = menu.Object("Name", object)->AddBehaviour<platform::TextLabel>();
      panel->raceButtons.emplace_back(button);
    }
    quick = menu.Add<StartQuickRace>("QuickRace");
    quick->raceInfo = RaceInfo("Quick", 2, 5, "Track9", std::nullopt, RaceMode::Circuit, Reward(400, 0), false);
    // The engine finds scenes by registered name, and a name missing from this list, such as
    // "Track404" further down, fails to load.
    for (const char* scene : {"Track0", "Track1", "Track2", "Track3", "Track4", "Track9"})
      menu.harness.Engine().Scenes().Add(scene, [](platform::Scene& s) { s.CreateObject("Road"); });
    menu.harness.Step();  // the menu's first frame
  }

  CareerRaceButton& Button(int i) { return *panel->raceButtons[i]; }
  bool Active(int i) { return Button(i).Object().ActiveSelf(); }
  // Compares with the exact tint of a locked button, so a change of that colour has to be made
  // here too.
  bool Grey(int i) { return Button(i).Object().GetBehaviour<platform::Image>()->Color() == platform::Color(0.2f, 0.2f, 0.2f, 1); }
  bool Padlock(int i) { return Button(i).lockedIcon->ActiveSelf(); }
  float ScaleX(int i) { return Button(i).GetTransform().LocalScale().x; }
  void Click(int i) { Button(i).Object().GetBehaviour<platform::Clickable>()->Click(); }
  // Empty as long as no scene was loaded by name, because the fixture's menu is built in code;
  // tests use "" to mean still in the menu.
  const std::string& Scene() { return menu.harness.Engine().ActiveSceneName(); }

  test::MenuScene menu;
  CareerPanel* panel = nullptr;
  StartQuickRace* quick = nullptr;
};

TEST(CareerLadder, OpensRacesUpToTheCountOfOpenedOnesAndPulsesOnlyTheFrontier) {
  struct Case {
    int unlocked;
    std::string open;      // per race: 'o' open, 'x' locked
    int frontier;          // -1: none pulses
  } cases[] = {
      {0, "oxxxx", 0},
      {2, "oooxx", 2},
      {4, "ooooo", 4},
      {5, "ooooo", -1},
      {9, "ooooo", -1},
  };
  // With n opened races, the races at index 0 to n are open and index n is the frontier. For n = 2
  // that gives "oooxx" with a pulse on 2; for n = 5 the index is past the last race, so nothing
  // pulses.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unlocked);
    Ladder ladder(c.unlocked);
    ladder.panel->ShowPanel();
    // Long enough for all five buttons to appear and finish growing and for the pulse to begin; a
    // button still growing would be below 1 and fail the scale checks.
    ladder.menu.harness.StepSeconds(1.0);
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      const bool open = c.open[i] == 'o';
      EXPECT_TRUE(ladder.Active(i));
      EXPECT_EQ(ladder.Grey(i), !open);
      EXPECT_EQ(ladder.Padlock(i), !open);
      EXPECT_EQ(ladder.Button(i).raceNameText->Text(), "Race " + std::to_string(i));
      // The pulse (towards 1.07) starts 0.2 s after set-up; an unpulsed button rests at 1.
      if (i == c.frontier) {
        EXPECT_GT(ladder.ScaleX(i), 1.001f);
      } else {
        EXPECT_FLOAT_EQ(ladder.ScaleX(i), 1.0f);
      }
    }
    EXPECT_FALSE(ladder.Active(5));  // no race for the spare button
  }
}

TEST(CareerLadder, ALockedRaceDoesNothingWhenClicked) {
  Ladder ladder(0);
  ladder.panel->ShowPanel();
  ladder.menu.harness.StepSeconds(1.0);
  // With no race opened yet only race 0 is open, so race 1 is the first locked one.
  ladder.Click(1);
  // A load would take effect on the next frame, so frames must pass before the unchanged scene
  // proves anything.
  ladder.menu.harness.Step(3);
  EXPECT_EQ(ladder.Scene(), "");
  EXPECT_FALSE(ladder.menu.Shown("LoadingPanel"));
  // The key is absent altogether: the refused click did not store the race either.
  EXPECT_EQ(ladder.menu.store->Find("RACE_NAME"), nullptr);
}

TEST(CareerLadder, ButtonsAppearOneAfterAnotherInRealTimeGrowingFromNothing) {
  Ladder ladder(4);
  // Stopping game time separates the two clocks: the buttons still appear one by one in real time,
  // while their growth waits.
  ladder.menu.harness.SetTimeScale(0);
  ladder.panel->ShowPanel();
  EXPECT_TRUE(ladder.Active(0));
  EXPECT_FALSE(ladder.Active(1));
  ladder.menu.harness.Step(4);  // 0.067 s
  EXPECT_FALSE(ladder.Active(1));
  ladder.menu.harness.Step();  // 0.083 s
  EXPECT_TRUE(ladder.Active(1));
  EXPECT_FALSE(ladder.Active(2));
  // Twenty frames in all, about 0.33 s, by which time the fifth and last race button is on.
  ladder.menu.harness.Step(15);
  EXPECT_TRUE(ladder.Active(4));
  // The growth runs in game time: frozen at nothing while the time scale is 0.
  EXPECT_FLOAT_EQ(ladder.ScaleX(3), 0.0f);
  ladder.menu.harness.SetTimeScale(1);
  ladder.menu.harness.StepSeconds(0.1);
  EXPECT_GT(ladder.ScaleX(3), 0.2f);
  EXPECT_LT(ladder.ScaleX(3), 1.0f);
  // A quarter of a second of game time in total is enough for full size, where 0.1 s left the
  // button part grown.
  ladder.menu.harness.StepSeconds(0.15);
  const platform::Vector3 grown = ladder.Button(3).GetTransform().LocalScale();
  EXPECT_FLOAT_EQ(grown.x, 1.0f);
  EXPECT_FLOAT_EQ(grown.y, 1.0f);
  // The growth ends at 1 in x and y only; z stays at 0.
  EXPECT_FLOAT_EQ(grown.z, 0.0f);
}

TEST(RaceLaunch, StartingALadderRaceRecordsWhetherItIsTheFrontierAndAQuickRaceDoesNot) {
  struct Case {
    const char* what;
    int race;  // -1: the quick race
    bool nextLevelLocked;
  } cases[] = {
      {"an earlier race", 1, false},
      {"the frontier race", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ladder ladder(2);
    // Starts from the opposite of the expected value, so the check passes only if the click really
    // wrote it.
    ladder.menu.store->SetInt("NEXT_LEVEL_LOCKED", c.nextLevelLocked ? 0 : 1);
    ladder.panel->ShowPanel();
    ladder.menu.harness.StepSeconds(0.5);
    // Two races are opened, so race 2 is the frontier and race 1 lies before it.
    ladder.Click(c.race);
    EXPECT_EQ(ladder.menu.Data().NextLevelLocked(), c.nextLevelLocked);
    // The quick race leaves the value of the last ladder start.
    Ladder quick(2);
    // Here the store starts with the expected value, which the quick race must leave untouched.
    quick.menu.store->SetInt("NEXT_LEVEL_LOCKED", c.nextLevelLocked ? 1 : 0);
    quick.quick->StartRace();
    EXPECT_EQ(quick.menu.Data().NextLevelLocked(), c.nextLevelLocked);
  }
}

TEST(RaceLaunch, StoresTheChosenRaceThenLoadsItsSceneBehindTheLoadingPanel) {
  struct Case {
    int race;  // -1: the quick race
    const char* name;
    const char* scene;
    bool career;
  } cases[] = {
      {0, "Race 0", "Track0", true},
      {3, "Race 3", "Track3", true},
      {-1, "Quick", "Track9", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ladder ladder(5);
    ladder.panel->ShowPanel();
    ladder.menu.harness.StepSeconds(0.5);
    if (c.race < 0) ladder.quick->StartRace();
    else ladder.Click(c.race);
    // Read before any frame runs: the race is stored by the click itself, so the next scene can
    // rely on it.
    const RaceInfo stored = ladder.menu.Data().CurrentRaceInfo();
    EXPECT_EQ(stored.name, c.name);
    EXPECT_EQ(stored.sceneName, c.scene);
    EXPECT_EQ(stored.careerRace, c.career);
    EXPECT_TRUE(ladder.menu.Shown("LoadingPanel"));
    EXPECT_EQ(ladder.Scene(), "");  // not before the next frame
    ladder.menu.harness.Step();
    EXPECT_EQ(ladder.Scene(), c.scene);
    // The road is made by the registered builder, so finding it shows that the scene was built and
    // not just named.
    EXPECT_NE(ladder.menu.harness.Scene().Find("Road"), nullptr);
  }
}

TEST(RaceLaunch, AClickStartsTheRaceOnceEvenWhenTheLadderIsBuiltAgain) {
  Ladder ladder(3);
  ladder.panel->ShowPanel();
  ladder.menu.harness.StepSeconds(0.5);
  // Showing the panel again sets up the same buttons a second time. If that added another click
  // handler to each, one click would start the race twice.
  ladder.panel->ShowPanel();
  ladder.menu.harness.StepSeconds(0.5);
  int loads = 0;
  // Registering a name again replaces its builder, which lets this one count the loads.
  ladder.menu.harness.Engine().Scenes().Add("Track1", [&loads](platform::Scene& s) {
    ++loads;
    s.CreateObject("Road");
  });
  ladder.Click(1);
  ladder.menu.harness.Step(3);
  EXPECT_EQ(loads, 1);
}

TEST(SceneLoading, ReloadRunsTheActiveSceneAgainWithGameTimeRunning) {
  test::FrontendScene race;
  // Counts runs of the builder: the first load makes it 1 and the reload must make it 2, since the
  // scene's name alone would look the same.
  int builds = 0;
  // A race scene of its own, with its own UI manager and loading panel.
  race.harness.Engine().Scenes().Add("Track1", [&builds](platform::Scene& s) {
    ++builds;
    s.CreateObject("UIManager")->AddBehaviour<UIManager>();
    platform::SceneObject* panel = s.CreateObject("LoadingPanel");
    panel->AddRectTransform();
    panel->AddBehaviour<UIElement>()->elementName = "LoadingPanel";
    s.CreateObject("SceneLoader")->AddBehaviour<SceneLoader>();
  });
  race.harness.Engine().LoadSceneNow("Track1");
  race.harness.Step();
  race.harness.SetTimeScale(0);  // left from the pause screen

  race.harness.Engine().FindBehaviours<SceneLoader>().front()->ReloadScene();
  // Game time runs again as soon as ReloadScene returns, before the new scene is built; a scale of
  // 0 would otherwise carry over from the pause.
  EXPECT_EQ(race.harness.Engine().Time().TimeScale(), 1.0f);
  EXPECT_TRUE(race.Shown("LoadingPanel"));
  race.harness.Step();
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(race.harness.Engine().ActiveSceneName(), "Track1");
  EXPECT_FALSE(race.Shown("LoadingPanel"));  // the fresh scene's panel, as authored
}

TEST(SceneLoading, LoadSceneGoesToTheNamedSceneWithGameTimeRunning) {
  test::FrontendScene race;
  race.harness.Engine().Scenes().Add("Menu", [](platform::Scene& s) { s.CreateObject("MainMenu"); });
  race.AddElements({"LoadingPanel"});
  auto* loader = race.Add<SceneLoader>("SceneLoader");
  race.harness.Step();
  race.harness.SetTimeScale(0);
  // Goes to another scene by name, but with the same effects as a reload: game time and the
  // loading panel change at once, the scene one frame later.
  loader->LoadScene("Menu");
  EXPECT_EQ(race.harness.Engine().Time().TimeScale(), 1.0f);
  EXPECT_TRUE(race.Shown("LoadingPanel"));
  race.harness.Step();
  EXPECT_EQ(race.harness.Engine().ActiveSceneName(), "Menu");
}

// A menu scene of its own: a UI manager, the loading panel and the notice.
void AddMenuScene(platform::Engine& engine) {
  engine.Scenes().Add("Menu", [](platform::Scene& s) {
    s.CreateObject("UIManager")->AddBehaviour<UIManager>();
    for (const char* name : {"LoadingPanel", "NoticePanel"}) {
      platform::SceneObject* panel = s.CreateObject(name);
      panel->AddRectTransform();
      panel->AddBehaviour<UIElement>()->elementName = name;
    }
    platform::SceneObject* notice = s.Find("NoticePanel");
    notice->AddBehaviour<NoticePanel>()->text = s.CreateObject("Text", notice)->AddBehaviour<platform::TextLabel>();
  });
}

// Gives an empty string when there is no notice or it has no label, so a missing notice fails the
// text check instead of crashing the test.
std::string NoticeText(platform::Engine& engine) {
  auto notices = engine.FindBehaviours<NoticePanel>(true);
  return notices.empty() || !notices.front()->text ? "" : notices.front()->text->Text();
}

// A scene that does not load never strands the player on the loading panel: a race of the menu
// stays in the menu, a load from a race scene goes back to the menu, and the menu says which.
TEST(SceneLoading, AFailedLoadBringsThePlayerBackToTheMenuWithANotice) {
  struct Case {
    const char* what;
    const char* scene;  // what the load asks for
    bool fromMenu;      // a ladder race in the menu, else SceneLoader in a race scene
  } cases[] = {
      {"a ladder race whose scene is unknown", "Track404", true},
      {"a ladder race whose scene does not build", "Broken", true},
      {"a race scene's load of an unknown scene", "Track404", false},
      {"a race scene's reload of a scene that no longer builds", "Broken", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ladder ladder(5);
    platform::Engine& engine = ladder.menu.harness.Engine();
    // A builder that throws stands for a scene that is known but cannot be built, unlike
    // "Track404", which was never registered.
    engine.Scenes().Add("Broken", [](platform::Scene&) { throw std::runtime_error("no player's car"); });
    if (c.fromMenu) {
      ladder.menu.AddElements({"NoticePanel"});
      ladder.menu.Object("Notice")->AddBehaviour<NoticePanel>()->text =
          ladder.menu.Object("NoticeText")->AddBehaviour<platform::TextLabel>();
      UIManager::instance->GetAllUIComponents();  // the notice came after the menu's first frame
      // All five races are open in this fixture, so the click on race 2 goes through and fails
      // only at the load.
      ladder.panel->races[2].sceneName = c.scene;
      ladder.panel->ShowPanel();
      ladder.menu.harness.StepSeconds(0.5);
      ladder.Click(2);
      EXPECT_TRUE(ladder.menu.Shown("LoadingPanel"));
    } else {
      AddMenuScene(engine);
      engine.Scenes().Add("Track1", [&](platform::Scene& s) {
        s.CreateObject("UIManager")->AddBehaviour<UIManager>();
        platform::SceneObject* panel = s.CreateObject("LoadingPanel");
        panel->AddRectTransform();
        panel->AddBehaviour<UIElement>()->elementName = "LoadingPanel";
        s.CreateObject("SceneLoader")->AddBehaviour<SceneLoader>();
      });
      ASSERT_TRUE(engine.LoadSceneNow("Track1"));
      ladder.menu.harness.Step();
      auto* loader = engine.FindBehaviours<SceneLoader>().front();
      if (std::string(c.scene) == "Broken") {
        // Track1 has to build once so that its SceneLoader exists. Only then is its builder
        // replaced by a throwing one, which makes the reload fail.
        engine.Scenes().Add("Track1", [](platform::Scene&) { throw std::runtime_error("no player's car"); });
        loader->ReloadScene();
      } else {
        loader->LoadScene(c.scene);
      }
    }
    // Leaves time for the load to fail and, from a race scene, for the menu to be loaded and show
    // its notice.
    ladder.menu.harness.StepSeconds(1.0);
    // A failed start from the menu never leaves it, so the name stays empty; a failure in a race
    // scene ends in the registered "Menu".
    EXPECT_EQ(engine.ActiveSceneName(), c.fromMenu ? "" : "Menu");
    EXPECT_FALSE(ladder.menu.Shown("LoadingPanel"));
    bool shown = false;
    for (UIElement* e : engine.FindBehaviours<UIElement>(true)) shown = shown || (e->elementName == "NoticePanel" && !e->isHidden);
    EXPECT_TRUE(shown) << "the notice is up";
    // The notice names the scene that failed. In the last row that is "Track1", the scene being
    // reloaded, as "Broken" there only picks the kind of failure.
    const std::string failed = std::string(c.scene) == "Broken" && !c.fromMenu ? "Track1" : c.scene;
    EXPECT_NE(NoticeText(engine).find("\"" + failed + "\" could not be loaded"), std::string::npos) << NoticeText(engine);
  }
}

TEST(SceneLoading, ShowingTheLoadingPanelStartsItsAnimation) {
  test::FrontendScene menu;
  platform::SceneObject* object = menu.Object("LoadingPanel");
  // The animator sits on the same object as the panel, and nothing else links the two here.
  auto* animator = object->AddBehaviour<platform::Animator>();
  auto* panel = object->AddBehaviour<LoadingPanel>();
  menu.harness.Step();
  panel->ShowPanel();
  // Checked without a further frame, so the trigger must be set by ShowPanel itself.
  EXPECT_TRUE(animator->IsTriggerSet("Animate"));
}

}  // namespace
}  // namespace ragdash
