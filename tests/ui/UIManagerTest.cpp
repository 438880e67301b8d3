/*
 * Checks how UIManager turns show and hide requests by name into state changes, slide, tilt and
 * scale animations, tasks and appear sounds. A request looks for a registered element of that name
 * in the opposite state, calls its OnShow or OnHide, flips its hidden flag and starts a task, all
 * before the call returns; the animation then plays over real time while the task counts game
 * time. The registry is filled once, on the first frame or first request, so elements added later
 * need GetAllUIComponents. The fixture holds a shown menu and a hidden settings panel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene/SceneObject.h"
#include "support/EngineHarness.h"
#include "support/UiScene.h"
#include "ui/RegisterUiTypes.h"
#include "ui/UIManager.h"

namespace ragdash {
namespace {

using platform::Vector2;
using platform::Vector3;

class UIManagerTest : public ::testing::Test {
 protected:
  UIManagerTest() {
    RegisterUiTypes();
    menu = ui.AddElement("MainMenu", /*hidden=*/false, test::UiScene::Clip("menu"));
    settings = ui.AddElement("SettingsPanel", /*hidden=*/true, test::UiScene::Clip("whoosh"));
    // The elements must exist before this step, since it fills the registry. Appear sounds also
    // depend on it: a show made before the first frame is silent.
    harness.Step();  // the manager's first frame
  }

  static Vector2 Anchored(UIElement* e) { return e->Object().GetRectTransform()->AnchoredPosition(); }
  static float TiltZ(UIElement* e) { return e->GetTransform().EulerAngles().z; }
  // One axis is enough, because the tests here set the same scale on all three.
  static float Scale(UIElement* e) { return e->GetTransform().LocalScale().x; }

  test::EngineHarness harness;
  test::UiScene ui{harness};
  UIElement* menu = nullptr;
  UIElement* settings = nullptr;
};

TEST_F(UIManagerTest, RequestsThatFindNoElementInTheOtherStateDoNothing) {
  // Each near-miss name is paired with the request that would succeed if matching were looser:
  // "settingspanel" asks to show a hidden panel and " MainMenu" asks to hide a shown one. No case
  // may change anything, so they can share one scene.
  struct Case {
    const char* what;
    bool show;
    std::string name;
  } cases[] = {
      {"show of a shown element", true, "MainMenu"},
      {"hide of an element that starts hidden", false, "SettingsPanel"},
      {"unknown name", true, "NoSuchPanel"},
      {"names are case-sensitive", true, "settingspanel"},
      {"no trimming", false, " MainMenu"},
  };
  int callbacks = 0;
  for (UIElement* e : {menu, settings}) {
    e->OnShow.AddListener([&] { ++callbacks; });
    e->OnHide.AddListener([&] { ++callbacks; });
  }
  for (const auto& c : cases) {
    if (c.show) ui.Manager().ShowUiElement(c.name);
    else ui.Manager().HideUiElement(c.name);
    // Gives a delayed effect one frame to appear before the checks.
    harness.Step();
    EXPECT_EQ(ui.TaskCount(), 0u) << c.what;
    EXPECT_TRUE(ui.Audio().History().empty()) << c.what;
    EXPECT_EQ(callbacks, 0) << c.what;
  }
  EXPECT_FALSE(menu->IsHidden());
  EXPECT_TRUE(settings->IsHidden());
}

TEST_F(UIManagerTest, ShowAndHideEndStates) {
  struct Case {
    const char* what;
    std::vector<bool> requests;  // true: show "SettingsPanel", false: hide it
    Vector2 anchored;
    float tilt, scale;
    bool hidden;
    // Finished tasks stay in the count, so it equals the number of requests that took effect.
    std::size_t tasks;
  } cases[] = {
      {"show", {true}, {0, 0}, 0, 1, false, 1},
      {"show then hide", {true, false}, {2000, 0}, 15, 0.8f, true, 2},
      {"show, hide, show", {true, false, true}, {0, 0}, 0, 1, false, 3},
  };
  for (const auto& c : cases) {
    test::EngineHarness h;
    test::UiScene scene(h);
    UIElement* e = scene.AddElement("SettingsPanel", true);
    // Puts the panel into the pose a hide ends in: 2000 to the right, tilted by 15 and at 0.8
    // scale. A show therefore has to undo all three.
    e->GetTransform().SetLocalEulerAngles({0, 0, 15});
    e->GetTransform().SetLocalScale({0.8f, 0.8f, 0.8f});
    e->Object().GetRectTransform()->SetAnchoredPosition({2000, 0});
    h.Step();
    for (bool show : c.requests) {
      if (show) scene.Manager().ShowUiElement("SettingsPanel");
      else scene.Manager().HideUiElement("SettingsPanel");
      // The longest animation takes 0.5 s, so each request settles before the next one starts.
      h.StepSeconds(0.6);
    }
    EXPECT_NEAR(Anchored(e).x, c.anchored.x, 1e-2f) << c.what;
    EXPECT_NEAR(Anchored(e).y, c.anchored.y, 1e-2f) << c.what;
    EXPECT_NEAR(TiltZ(e), c.tilt, 1e-3f) << c.what;
    EXPECT_NEAR(Scale(e), c.scale, 1e-4f) << c.what;
    EXPECT_EQ(e->IsHidden(), c.hidden) << c.what;
    EXPECT_EQ(scene.TaskCount(), c.tasks) << c.what;
  }
}

TEST_F(UIManagerTest, ShowStartsOffScreenLeftAtEightyPercentAndGrowsAfterAFifthOfASecond) {
  // Sets the small size by hand, as the element would have it after an earlier hide.
  settings->GetTransform().SetLocalScale({0.8f, 0.8f, 0.8f});
  ui.Manager().ShowUiElement("SettingsPanel");
  // The jump to the left happens inside the call, before any frame is stepped.
  EXPECT_NEAR(settings->Object().GetRectTransform()->WorldPosition().x, -2000, 1e-3f);
  // Growth starts at 0.2 s and lasts 0.2 s with ease-out t * (2 - t). Frame 18 is 0.3 s, half-way
  // through, so the eased value is 0.75 and the scale 0.8 + 0.2 * 0.75 = 0.95. From frame 24 on it
  // rests at 1.
  struct Sample {
    int frames;  // at 60 fps, counted from the show
    float scale;
  } samples[] = {{6, 0.8f}, {12, 0.8f}, {18, 0.8f + 0.2f * 0.75f}, {24, 1}, {30, 1}};
  int done = 0;
  for (const auto& s : samples) {
    harness.Step(s.frames - done);
    done = s.frames;
    EXPECT_NEAR(Scale(settings), s.scale, 1e-4f) << s.frames;
  }
  EXPECT_NEAR(Anchored(settings).x, 0, 1e-3f);
}

// Ease-out quadratic throughout: the slide right ends at 0.3 s, tilt and shrink at 0.5 s.
TEST_F(UIManagerTest, HideSlidesRightInAThirdOfASecondWhileItTiltsAndShrinksForHalfASecond) {
  // Fixes the resting pose, because the expected values below are computed from position 0, no
  // tilt and scale 1.
  menu->Object().GetRectTransform()->SetAnchoredPosition({0, 0});
  menu->GetTransform().SetLocalEulerAngles({0, 0, 0});
  menu->GetTransform().SetLocalScale({1, 1, 1});
  ui.Manager().HideUiElement("MainMenu");
  auto easeOut = [](float t) { return t * (2 - t); };
  // The slide and the other two run on different lengths, so one frame gives two fractions. Frame
  // 6 is 0.1 s: a third of the slide, eased to 5/9 or x about 1111, but a fifth of the tilt and
  // shrink, eased to 0.36, so tilt 5.4 and scale 0.928. The last row checks that the end pose
  // holds.
  struct Sample {
    int frames;  // at 60 fps, counted from the hide
    float x, tilt, scale;
  } samples[] = {
      {6, 2000 * easeOut(1 / 3.0f), 15 * easeOut(0.2f), 1 - 0.2f * easeOut(0.2f)},
      {12, 2000 * easeOut(2 / 3.0f), 15 * easeOut(0.4f), 1 - 0.2f * easeOut(0.4f)},
      {18, 2000, 15 * easeOut(0.6f), 1 - 0.2f * easeOut(0.6f)},
      {24, 2000, 15 * easeOut(0.8f), 1 - 0.2f * easeOut(0.8f)},
      {30, 2000, 15, 0.8f},
      {36, 2000, 15, 0.8f},
  };
  int done = 0;
  for (const auto& s : samples) {
    harness.Step(s.frames - done);
    done = s.frames;
    EXPECT_NEAR(Anchored(menu).x, s.x, 0.5f) << s.frames;
    EXPECT_NEAR(Anchored(menu).y, 0, 1e-3f) << s.frames;
    EXPECT_NEAR(TiltZ(menu), s.tilt, 1e-2f) << s.frames;
    EXPECT_NEAR(Scale(menu), s.scale, 1e-4f) << s.frames;
  }
}

// The hide comes before any frame, yet it finds the panel shown because the show has already
// flipped its state. Both requests get a task, and the hide's animation must win over the show's
// on position, tilt and scale.
TEST_F(UIManagerTest, ShowThenHideAtOnceEndsHiddenOffScreenRight) {
  ui.Manager().ShowUiElement("SettingsPanel");
  ui.Manager().HideUiElement("SettingsPanel");
  EXPECT_EQ(ui.TaskCount(), 2u);
  EXPECT_TRUE(settings->IsHidden());
  harness.StepSeconds(0.6);
  EXPECT_NEAR(Anchored(settings).x, 2000, 1e-2f);
  EXPECT_NEAR(Anchored(settings).y, 0, 1e-2f);
  EXPECT_NEAR(TiltZ(settings), 15, 1e-3f);
  EXPECT_NEAR(Scale(settings), 0.8f, 1e-4f);
}

TEST_F(UIManagerTest, AtTimeScaleZeroAnimationsFinishButTasksWaitForGameTime) {
  harness.SetTimeScale(0);
  ui.Manager().HideUiElement("MainMenu");
  ui.Manager().ShowUiElement("SettingsPanel");
  // Two real seconds finish the animations, but no game time passes, so the tasks must still be
  // running.
  harness.StepSeconds(2);
  EXPECT_NEAR(Anchored(menu).x, 2000, 1e-2f);
  EXPECT_NEAR(Anchored(settings).x, 0, 1e-2f);
  for (UITask* task : ui.Tasks()) {
    EXPECT_TRUE(task->TaskIsRunning());
    EXPECT_FALSE(task->Finished());
    EXPECT_FLOAT_EQ(task->Duration(), 0.5f);
  }
  harness.SetTimeScale(1);
  // With game time moving again, 0.45 s stays short of the 0.5 s duration; the 0.1 s added below
  // passes it.
  harness.StepSeconds(0.45);
  for (UITask* task : ui.Tasks()) EXPECT_FALSE(task->Finished());
  harness.StepSeconds(0.1);
  for (UITask* task : ui.Tasks()) {
    EXPECT_TRUE(task->Finished());
    EXPECT_FALSE(task->TaskIsRunning());
  }
}

// Each listener runs before the flag flips, so OnShow still reads hidden and OnHide still reads
// shown.
TEST_F(UIManagerTest, CallbacksSeeTheRecordBeforeItChanges) {
  std::vector<bool> seen;
  settings->OnShow.AddListener([&] { seen.push_back(settings->IsHidden()); });
  settings->OnHide.AddListener([&] { seen.push_back(settings->IsHidden()); });
  ui.Manager().ShowUiElement("SettingsPanel");
  ui.Manager().HideUiElement("SettingsPanel");
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// A request made inside a callback is handled while the outer one is still in progress. Both tasks
// must exist and the queue must be empty when the outer call returns, with neither task started
// twice or lost.
TEST_F(UIManagerTest, RequestsFromInsideCallbacksStartTheirOwnTaskOnce) {
  int menuHides = 0, settingsShows = 0;
  menu->OnHide.AddListener([&] { ++menuHides; });
  settings->OnShow.AddListener([&] {
    ++settingsShows;
    ui.Manager().HideUiElement("MainMenu");
  });
  ui.Manager().ShowUiElement("SettingsPanel");
  EXPECT_EQ(settingsShows, 1);
  EXPECT_EQ(menuHides, 1);
  ASSERT_EQ(ui.TaskCount(), 2u);
  EXPECT_TRUE(ui.Manager().tasksQueueList.empty());
  harness.StepSeconds(0.6);
  EXPECT_TRUE(menu->IsHidden());
  EXPECT_FALSE(settings->IsHidden());
  EXPECT_NEAR(Anchored(menu).x, 2000, 1e-2f);
  EXPECT_NEAR(Anchored(settings).x, 0, 1e-2f);
}

TEST_F(UIManagerTest, AppearSoundReplacesWhatPlaysAndAnEmptyOneSilences) {
  ui.Manager().PlayAudio(test::UiScene::Clip("click"));
  EXPECT_EQ(ui.Playing(), "click");
  ui.Manager().ShowUiElement("SettingsPanel");
  EXPECT_EQ(ui.Playing(), "whoosh");

  UIElement* quiet = ui.AddElement("NotEnoughMoneyPanel", true);
  // The registry was filled in the constructor, so the new panel can be found only after this
  // refill.
  ui.Manager().GetAllUIComponents();
  ui.Manager().ShowUiElement("NotEnoughMoneyPanel");
  // The panel has no appear clip, so showing it stops the whoosh instead of letting it play on.
  EXPECT_EQ(ui.Playing(), "");
  EXPECT_FALSE(quiet->IsHidden());

  // A hide makes no sound and leaves the output alone.
  ui.Manager().PlayAudio(test::UiScene::Clip("click"));
  ui.Manager().HideUiElement("SettingsPanel");
  EXPECT_EQ(ui.Playing(), "click");
}

// A request takes the first element of the name that is in the opposite state. The second show
// thus skips the panel already shown and opens the next one, while the hide goes back to the
// first.
TEST_F(UIManagerTest, ElementsOfOneNameAreTakenInRegistryOrder) {
  UIElement* first = ui.AddElement("EventUnlockedPanel", true);
  UIElement* second = ui.AddElement("EventUnlockedPanel", true);
  ui.Manager().GetAllUIComponents();
  ui.Manager().ShowUiElement("EventUnlockedPanel");
  EXPECT_FALSE(first->IsHidden());
  EXPECT_TRUE(second->IsHidden());
  ui.Manager().ShowUiElement("EventUnlockedPanel");
  EXPECT_FALSE(second->IsHidden());
  ui.Manager().HideUiElement("EventUnlockedPanel");
  EXPECT_TRUE(first->IsHidden());
  EXPECT_FALSE(second->IsHidden());
}

// Without a refill the new panel is unknown to the manager, so the request creates no task.
TEST_F(UIManagerTest, TheRegistryIsFilledOnceAndLaterElementsAreNotInIt) {
  ui.AddElement("RatePanel", true);
  ui.Manager().ShowUiElement("RatePanel");
  EXPECT_EQ(ui.TaskCount(), 0u);
}

TEST(UIManagerStartTest, ARequestBeforeTheFirstFrameFillsTheRegistryAndPlaysNoSound) {
  test::EngineHarness harness;
  test::UiScene ui(harness);
  UIElement* loading = ui.AddElement("LoadingPanel", true, test::UiScene::Clip("load"));
  // No frame has run yet, so the request itself has to fill the registry to find the panel.
  ui.Manager().ShowUiElement("LoadingPanel");
  EXPECT_FALSE(loading->IsHidden());
  EXPECT_EQ(ui.TaskCount(), 1u);
  EXPECT_TRUE(ui.Audio().History().empty());
}

TEST(UIManagerStartTest, InactiveElementsAreNotRegistered) {
  test::EngineHarness harness;
  test::UiScene ui(harness);
  UIElement* off = ui.AddElement("PausePanel", true);
  // The element is inactive during the one fill. Activating it afterwards does not add it, so the
  // request below finds nothing.
  off->Object().SetActive(false);
  harness.Step();
  off->Object().SetActive(true);
  ui.Manager().ShowUiElement("PausePanel");
  EXPECT_TRUE(off->IsHidden());
}

// A second manager in the same scene does not replace the first as the instance. Loading another
// scene removes both, and that scene's manager takes over.
TEST(UIManagerStartTest, TheFirstLiveManagerIsTheInstanceUntilItsSceneGoes) {
  test::EngineHarness harness;
  UIManager* first = nullptr;
  harness.LoadScene([&](platform::Scene& scene) {
    first = scene.CreateObject("A")->AddBehaviour<UIManager>();
    scene.CreateObject("B")->AddBehaviour<UIManager>();
  });
  EXPECT_EQ(UIManager::instance.Get(), first);
  UIManager* next = nullptr;
  harness.LoadScene([&](platform::Scene& scene) { next = scene.CreateObject("C")->AddBehaviour<UIManager>(); });
  EXPECT_EQ(UIManager::instance.Get(), next);
}

// Scene callbacks refer to these methods by name with a string argument, so both the names and the
// signatures must stay as they are.
TEST_F(UIManagerTest, ShowAndHideAreCallableByNameFromCallbackLists) {
  platform::CallbackList list;
  list.AddCall(&ui.Manager(), "ShowUiElement", std::string("SettingsPanel"));
  list.AddCall(&ui.Manager(), "HideUiElement", std::string("MainMenu"));
  list.Invoke();
  EXPECT_FALSE(settings->IsHidden());
  EXPECT_TRUE(menu->IsHidden());
}

}  // namespace
}  // namespace ragdash
