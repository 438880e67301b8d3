/*
 * Checks what a click on a UIButton sets off: the click sound, the scale bounce, the show and hide
 * requests sent to the UI manager, and the post-animation event. MakeButton builds a button inside
 * a batch, and the fixture wraps it in a small menu whose settings panel logs the real time it is
 * shown. Tests then click through Clickable, step the harness in 60 fps frames, and read scale,
 * sounds, task count and events. Each test must step one frame between building a button and
 * clicking it. Table-driven tests build a new harness for each case so that no state carries over.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/scene/SceneObject.h"
#include "platform/ui/Clickable.h"
#include "platform/core/reflect/TypeRegistry.h"
#include "support/EngineHarness.h"
#include "support/PointerDriver.h"
#include "support/UiScene.h"
#include "ui/RegisterUiTypes.h"
#include "ui/UIButton.h"

namespace ragdash {
namespace {

// A button as a scene file makes it: fields are set before its hooks run.
UIButton* MakeButton(test::EngineHarness& h, const std::function<void(UIButton&)>& setup,
                     platform::SceneObject* parent = nullptr) {
  UIButton* button = nullptr;
  h.Engine().BuildBatch([&] {
    platform::SceneObject* object = h.CreateObject("Button", parent);
    object->AddRectTransform();
    object->AddBehaviour<platform::Clickable>();
    button = object->AddBehaviour<UIButton>();
    setup(*button);
  });
  return button;
}

// Dereferences the lookup unchecked, so the button's object must carry a Clickable, as those from
// MakeButton do.
platform::Clickable& ClickableOf(UIButton* button) { return *button->Object().GetBehaviour<platform::Clickable>(); }

// A menu with a settings button: navigating shows "SettingsPanel" and hides "MainMenu".
class UIButtonTest : public ::testing::Test {
 protected:
  UIButtonTest() {
    RegisterUiTypes();
    menu = ui.AddElement("MainMenu", false);
    settings = ui.AddElement("SettingsPanel", true, test::UiScene::Clip("whoosh"));
    // Stores the moment of the show, so a test can check both how often the panel appeared and how
    // long after the click.
    settings->OnShow.AddListener([this] { shownAt.push_back(harness.Engine().Time().RealTimeSinceStartup()); });
  }

  // Adds the button under the menu and steps one frame, so it is ready to click on return. It also
  // sets the clickable member, which is null before this call; ButtonScale and the tests' clicks
  // need it.
  UIButton* AddButton(bool animate, bool wait, bool animateOnEnable = false) {
    UIButton* b = MakeButton(
        harness,
        [&](UIButton& button) {
          button.animate = animate;
          button.waitForAnimationToFinish = wait;
          button.animateOnEnable = animateOnEnable;
          button.clickClip = test::UiScene::Clip("click");
          button.elementToShow = "SettingsPanel";
          button.elementToHide = "MainMenu";
          button.postAnimationEvent.AddListener([this] { ++postEvents; });
        },
        &menu->Object());
    clickable = &ClickableOf(b);
    harness.Step();
    return b;
  }

  double Now() { return harness.Engine().Time().RealTimeSinceStartup(); }
  float ButtonScale() { return clickable->GetTransform().LocalScale().x; }

  // The harness must stay declared before ui, because members are built in this order and ui takes
  // the harness in its initializer.
  test::EngineHarness harness;
  test::UiScene ui{harness};
  UIElement* menu = nullptr;
  UIElement* settings = nullptr;
  platform::Clickable* clickable = nullptr;
  std::vector<double> shownAt;
  int postEvents = 0;
};

// A full bounce lasts 0.24 s, three legs of 0.08 s. With waiting on, the panel shows after that;
// with waiting off, it shows inside the click. Without animation it does not show at all, whatever
// the wait flag says.
TEST(UIButtonCasesTest, NavigatesAtTheClickAfterTheBounceOrNever) {
  struct Case {
    bool animate, wait;
    std::optional<double> navigatesAfter;  // real seconds after the click
  } cases[] = {
      {true, true, 0.24},
      {true, false, 0.0},
      {false, true, std::nullopt},
      {false, false, std::nullopt},
  };
  for (const auto& c : cases) {
    test::EngineHarness h;
    test::UiScene scene(h);
    scene.AddElement("MainMenu", false);
    UIElement* panel = scene.AddElement("SettingsPanel", true);
    std::optional<double> shown;
    panel->OnShow.AddListener([&] { shown = h.Engine().Time().RealTimeSinceStartup(); });
    UIButton* button = MakeButton(h, [&](UIButton& b) {
      b.animate = c.animate;
      b.waitForAnimationToFinish = c.wait;
      b.elementToShow = "SettingsPanel";
      b.elementToHide = "MainMenu";
    });
    auto* clickable = &ClickableOf(button);
    h.Step();
    double clickedAt = h.Engine().Time().RealTimeSinceStartup();
    clickable->Click();
    // Half a second is twice the bounce, so a panel still hidden after it counts as never shown.
    h.StepSeconds(0.5);
    SCOPED_TRACE(::testing::Message() << "animate " << c.animate << " wait " << c.wait);
    // This assertion makes both optionals agree, so past the next line they can be dereferenced.
    ASSERT_EQ(shown.has_value(), c.navigatesAfter.has_value());
    if (!shown) continue;
    // Within one frame of the nominal time (delays are checked once per frame).
    EXPECT_NEAR(*shown - clickedAt, *c.navigatesAfter, 1.0 / 60 + 1e-6);
    // The line above would accept a show one frame early; this one allows it only to be late.
    EXPECT_GE(*shown - clickedAt, *c.navigatesAfter - 1e-6);
  }
}

TEST_F(UIButtonTest, AtTimeScaleZeroTheBouncePlaysAndTheButtonNavigatesOnRealTime) {
  AddButton(true, true);
  harness.SetTimeScale(0);
  double clickedAt = Now();
  clickable->Click();
  harness.Step(5);  // 0.083 s: growing
  EXPECT_GT(ButtonScale(), 1.05f);
  harness.StepSeconds(0.3);
  // By now 0.083 + 0.3 s have passed, well beyond the 0.24 s bounce, so the scale must be back at
  // rest.
  EXPECT_NEAR(ButtonScale(), 1, 1e-4f);
  ASSERT_EQ(shownAt.size(), 1u);
  EXPECT_NEAR(shownAt[0] - clickedAt, 0.24, 1.0 / 60 + 1e-6);
  EXPECT_TRUE(menu->IsHidden());
}

// The second click comes at 0.1 s, inside the first bounce. Both clicks run their post event, but
// by the second navigation the panel is already shown and the menu hidden, so the manager ignores
// those requests.
TEST_F(UIButtonTest, TwoQuickClicksNavigateTwiceButOnlyTheFirstMovesElements) {
  AddButton(true, true);
  clickable->Click();
  harness.Step(6);
  clickable->Click();
  harness.StepSeconds(0.5);
  EXPECT_EQ(shownAt.size(), 1u);
  EXPECT_EQ(postEvents, 2);
  EXPECT_EQ(ui.TaskCount(), 2u);  // one show, one hide
}

// Covers two ways to lose the delayed navigation: the object goes inactive before the button
// handles the click, or the behaviour is disabled in the middle of the bounce. The setup leaves
// animate and waitForAnimationToFinish at their defaults, so the test depends on these.
TEST(UIButtonCasesTest, ADisabledButtonDoesNotNavigateAfterItsBounce) {
  struct Case {
    const char* what;
    bool deactivateObject;  // else switch the button behaviour off
  } cases[] = {{"object switched off by the control's own callback", true}, {"button disabled", false}};
  for (const auto& c : cases) {
    test::EngineHarness h;
    test::UiScene scene(h);
    scene.AddElement("SettingsPanel", true);
    int posts = 0;
    UIButton* button = MakeButton(h, [&](UIButton& b) {
      b.elementToShow = "SettingsPanel";
      b.postAnimationEvent.AddListener([&] { ++posts; });
    });
    platform::SceneObject* object = &button->Object();
    auto* clickable = &ClickableOf(button);
    h.Step();
    if (c.deactivateObject) {
      clickable->OnClick().AddObjectCall(object, "SetActive", false);
      // The authored call runs before the button's listener: the switched-off button still
      // plays its sound but cannot start a delayed navigation.
      clickable->OnClick().Invoke();
    } else {
      clickable->Click();
      // Six frames are 0.1 s, so the navigation due at 0.24 s is still pending when the button is
      // disabled.
      h.Step(6);
      button->SetEnabled(false);
    }
    h.StepSeconds(0.5);
    EXPECT_EQ(posts, 0) << c.what;
    EXPECT_EQ(scene.TaskCount(), 0u) << c.what;
  }
}

TEST_F(UIButtonTest, EnablingPlaysTheBounceWithoutNavigating) {
  UIButton* button = AddButton(true, true, /*animateOnEnable=*/true);
  // Lets the bounce from the first enabling run out, so the growth seen below can come only from
  // the reactivation.
  harness.StepSeconds(0.5);
  button->Object().SetActive(false);
  button->Object().SetActive(true);
  // Five frames are 0.083 s, close to the 1.1 peak at 0.08 s, which leaves room above the 1.05
  // limit.
  harness.Step(5);
  EXPECT_GT(ButtonScale(), 1.05f);
  harness.StepSeconds(0.5);
  EXPECT_NEAR(ButtonScale(), 1, 1e-4f);
  EXPECT_TRUE(shownAt.empty());
  EXPECT_EQ(postEvents, 0);
}

TEST_F(UIButtonTest, BounceValuesOverTheQuarterSecond) {
  AddButton(true, true);
  clickable->Click();
  // The scale goes 1 to 1.1, down to 0.9 and back to 1, each leg 0.08 s with ease-out t * (2 - t).
  // At frame 3, t = 0.05 / 0.08 = 0.625 and the eased value is 0.859375, so the scale is about
  // 1.086. At frame 6, t = 0.25 in the second leg gives 0.4375 and a scale of 1.0125.
  struct Sample {
    int frames;
    float scale;
  } samples[] = {
      {3, 1 + 0.1f * 0.859375f},   // 0.05 s into 0.08 s of growth: ease-out quad
      {6, 1.1f - 0.2f * 0.4375f},  // 0.02 s into the shrink
      {12, 0.9f + 0.1f * 0.75f},   // half-way back to 1
      {15, 1},
  };
  int done = 0;
  for (const auto& s : samples) {
    // Sample frames count from the click, so only the difference to the previous sample is
    // stepped.
    harness.Step(s.frames - done);
    done = s.frames;
    EXPECT_NEAR(ButtonScale(), s.scale, 2e-3f) << s.frames;
  }
}

TEST(UIButtonCasesTest, TheAppearSoundCutsTheClickAtNavigation) {
  struct Case {
    bool wait;
    // The delay of 0.24 s is 14.4 frames at 60 fps, so frame 15 is the first one past it. At frame
    // 14 the click must still be playing.
    int framesToAppear;
  } cases[] = {{false, 0}, {true, 15}};
  for (const auto& c : cases) {
    test::EngineHarness h;
    test::UiScene scene(h);
    scene.AddElement("SettingsPanel", true, test::UiScene::Clip("whoosh"));
    UIButton* button = MakeButton(h, [&](UIButton& b) {
      b.waitForAnimationToFinish = c.wait;
      b.clickClip = test::UiScene::Clip("click");
      b.elementToShow = "SettingsPanel";
    });
    auto* clickable = &ClickableOf(button);
    h.Step();
    clickable->Click();
    if (c.framesToAppear > 0) {
      EXPECT_EQ(scene.Playing(), "click");
      h.Step(c.framesToAppear - 1);
      EXPECT_EQ(scene.Playing(), "click");
      h.Step();
    }
    EXPECT_EQ(scene.Playing(), "whoosh") << "wait " << c.wait;
  }
}

TEST_F(UIButtonTest, TheClickSoundCutsAnAppearSoundStartedByTheControlsOwnCallbacks) {
  UIButton* button = AddButton(false, false);
  // This call runs ahead of the button's own listener, so the whoosh starts first and the click
  // then replaces it. The panel opens through this call alone, since the button itself does not
  // animate and so does not navigate.
  clickable->OnClick().AddCall(&ui.Manager(), "ShowUiElement", std::string("SettingsPanel"));
  clickable->Click();
  EXPECT_FALSE(settings->IsHidden());
  EXPECT_EQ(ui.Playing(), "click");
  ASSERT_GE(ui.Audio().History().size(), 2u);
  EXPECT_EQ(ui.Audio().History()[0].clip, "whoosh");

  // Without a click sound the output is left alone.
  button->clickClip = {};
  // The panel is already shown, so the second click's ShowUiElement call does nothing and no
  // whoosh can cut the music either.
  ui.Manager().PlayAudio(test::UiScene::Clip("music"));
  clickable->Click();
  EXPECT_EQ(ui.Playing(), "music");
}

// With animate off the wait flag has no effect: there is no bounce, no navigation and no post
// event.
TEST_F(UIButtonTest, AButtonThatDoesNotAnimateOnlySounds) {
  AddButton(false, true);
  clickable->Click();
  harness.StepSeconds(0.5);
  EXPECT_EQ(ui.Playing(), "click");
  EXPECT_TRUE(shownAt.empty());
  EXPECT_EQ(postEvents, 0);
  EXPECT_FLOAT_EQ(ButtonScale(), 1);
}

TEST_F(UIButtonTest, BlankNamesNavigateNowhereButThePostEventRuns) {
  UIButton* button = AddButton(true, false);
  // Spaces and tabs count as blank just like an empty name. Waiting is off, so the three clicks
  // run three post events at once.
  for (const char* blank : {"", "   ", "\t"}) {
    button->elementToShow = blank;
    button->elementToHide = blank;
    clickable->Click();
  }
  harness.Step();
  EXPECT_EQ(ui.TaskCount(), 0u);
  EXPECT_EQ(postEvents, 3);
}

TEST_F(UIButtonTest, ATapOnTheButtonClicksIt) {
  AddButton(true, false);
  auto* rect = clickable->Object().GetRectTransform();
  // Gives the button an area for the tap to hit. Waiting is off, so the panel shows within the tap
  // and no further step is needed.
  rect->SetSizeDelta({200, 80});
  test::PointerDriver pointer(harness);
  platform::Vector3 centre = rect->WorldPosition();
  pointer.Tap({centre.x, centre.y});
  EXPECT_EQ(shownAt.size(), 1u);
}

TEST(UIButtonInvokeTest, InvokeRealTimeSendsTheMessageAfterTheDelayOnRealTime) {
  struct Receiver : platform::Behaviour {
    void Ping() { times.push_back(Time().RealTimeSinceStartup()); }
    // The message is sent by name, so the method has to be described to the type registry under
    // that same name.
    static void Describe(platform::TypeBuilder<Receiver>& t) { t.Method("Ping", &Receiver::Ping); }
    std::vector<double> times;
  };
  platform::TypeRegistry::Global().Register<Receiver>("UIButtonTestReceiver");
  struct Case {
    float delay;
    // Zero and negative delays send the message within the call itself. Positive ones become
    // frames by delay * 60, so 0.05 s is 3 frames, and a time scale of 0 must not change that.
    int frames;  // frames after the call when the message goes out, at 60 fps
  } cases[] = {{0, 0}, {-1, 0}, {0.05f, 3}, {0.1f, 6}};
  for (const auto& c : cases) {
    for (float timeScale : {1.0f, 0.0f}) {
      test::EngineHarness h;
      h.SetTimeScale(timeScale);
      platform::SceneObject* object = h.CreateObject("Button");
      object->AddRectTransform();
      auto* button = object->AddBehaviour<UIButton>();
      button->animateOnEnable = false;
      auto* receiver = object->AddBehaviour<Receiver>();
      h.Step();
      double calledAt = h.Engine().Time().RealTimeSinceStartup();
      button->InvokeRealTime("Ping", c.delay);
      // Ten frames cover the longest delay of 6 and would also reveal a second delivery.
      h.Step(10);
      ASSERT_EQ(receiver->times.size(), 1u) << c.delay;
      EXPECT_NEAR((receiver->times[0] - calledAt) * 60, c.frames, 1e-3) << c.delay << " scale " << timeScale;
    }
  }
}

TEST(UIButtonInvokeTest, DisablingTheButtonCancelsPendingInvokes) {
  test::EngineHarness h;
  platform::SceneObject* object = h.CreateObject("Button");
  auto* button = object->AddBehaviour<UIButton>();
  int sent = 0;
  struct Counter : platform::Behaviour {
    int* count = nullptr;
    void Ping() { ++*count; }
    static void Describe(platform::TypeBuilder<Counter>& t) { t.Method("Ping", &Counter::Ping); }
  };
  platform::TypeRegistry::Global().Register<Counter>("UIButtonTestCounter");
  object->AddBehaviour<Counter>()->count = &sent;
  h.Step();
  button->InvokeRealTime("Ping", 0.1f);
  // Two frames are about 0.033 s, so the message due at 0.1 s is still pending when the button is
  // disabled.
  h.Step(2);
  button->SetEnabled(false);
  h.StepSeconds(0.5);
  EXPECT_EQ(sent, 0);
}

// No UiScene is built here, so no manager exists. A click then skips even the post event, unlike a
// click with blank names, and logs no error.
TEST(UIButtonManagerlessTest, WithoutAManagerThereIsNoSoundAndNoNavigation) {
  test::EngineHarness h;
  platform::SceneObject* object = h.CreateObject("Button");
  object->AddRectTransform();
  auto* clickable = object->AddBehaviour<platform::Clickable>();
  auto* button = object->AddBehaviour<UIButton>();
  button->waitForAnimationToFinish = false;
  button->clickClip = test::UiScene::Clip("click");
  button->elementToShow = "SettingsPanel";
  int posts = 0;
  button->postAnimationEvent.AddListener([&] { ++posts; });
  h.Step();
  clickable->Click();
  h.StepSeconds(0.5);
  EXPECT_EQ(posts, 0);
  EXPECT_TRUE(h.Log().Errors().empty());
}

}  // namespace
}  // namespace ragdash
