/*
 * Drives simulated pointer input through the engine and checks which UI elements are notified, in
 * what order, and what clickables and sliders make of it. A test places squares on the screen,
 * moves a finger with the pointer driver, then compares the event names that a recorder on the
 * element has collected. Those lists grow over a whole test unless they are cleared, so some
 * expected counts are running totals. The slider tests turn screen positions into values and back,
 * and the last one calls the slider directly without a pointer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/scene/SceneObject.h"
#include "platform/ui/Clickable.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerSystem.h"
#include "platform/ui/Slider.h"
#include "support/EngineHarness.h"
#include "support/PointerDriver.h"

namespace ragdash::platform {
namespace {

// Records the notifications it gets, as "down", "up", "begin", "drag", "end".
struct Recorder : Behaviour, PointerHandler {
  void OnPointerDown(const PointerEvent& e) override { Add("down", e); }
  // The release goes to the pressed element even when the pointer has left it, so the two outcomes
  // get different names.
  void OnPointerUp(const PointerEvent& e) override { Add(e.releasedOver ? "up" : "up-outside", e); }
  void OnBeginDrag(const PointerEvent& e) override { Add("begin", e); }
  void OnDrag(const PointerEvent& e) override { Add("drag", e); }
  void OnEndDrag(const PointerEvent& e) override { Add("end", e); }
  void Add(const char* what, const PointerEvent& e) {
    events.push_back(what);
    // The copy stays as it was at the notification, while the address lets a test watch the same
    // event change afterwards.
    last = e;
    lastEvent = &e;
  }
  std::vector<std::string> events;
  PointerEvent last;
  const PointerEvent* lastEvent = nullptr;
};

class PointerSystemTest : public ::testing::Test {
 protected:
  // A square of `size` pixels centred at (x, y) on the screen.
  SceneObject* Square(const std::string& name, float x, float y, float size, SceneObject* parent = nullptr) {
    SceneObject* o = harness.CreateObject(name, parent);
    auto& rect = o->AddRectTransform();
    // With both anchors on one corner the size delta is the whole size, whatever the size of the
    // parent.
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetSizeDelta({size, size});
    rect.SetWorldPosition({x, y, 0});
    return o;
  }

  test::EngineHarness harness;
  // Built from the harness, so it must be declared after it: members are initialised in the order
  // of their declaration.
  test::PointerDriver pointer{harness};
};

TEST_F(PointerSystemTest, NotificationsGoToTheTopmostElementUnderThePointer) {
  auto* back = Square("Back", 500, 500, 400)->AddBehaviour<Recorder>();
  auto* front = Square("Front", 500, 500, 100)->AddBehaviour<Recorder>();
  struct Case {
    // Front covers x 450 to 550 and Back 300 to 700, so 560 misses Front but hits Back, and (1000,
    // 1000) misses both.
    Vector2 at;
    Recorder* expected;
  } cases[] = {{{500, 500}, front}, {{560, 500}, back}, {{1000, 1000}, nullptr}};
  for (const auto& c : cases) {
    back->events.clear();
    front->events.clear();
    pointer.Tap(c.at);
    for (Recorder* r : {back, front}) {
      if (r == c.expected) EXPECT_EQ(r->events, (std::vector<std::string>{"down", "up"})) << c.at.x;
      else EXPECT_TRUE(r->events.empty()) << c.at.x;
    }
  }
}

TEST_F(PointerSystemTest, AnImageOnTopCatchesThePointerAndAChildPassesItToItsParent) {
  auto* button = Square("Button", 500, 500, 200)->AddBehaviour<Recorder>();
  SceneObject* label = Square("Label", 500, 500, 50, &button->Object());
  // The image is hit first but handles no pointer events, so the tap climbs to Button.
  label->AddBehaviour<Image>();
  pointer.Tap({500, 500});
  EXPECT_EQ(button->events, (std::vector<std::string>{"down", "up"}));

  // Panel is a root object and not a child of Button, so a tap it catches has no way up to Button.
  SceneObject* cover = Square("Panel", 500, 500, 600);
  auto* image = cover->AddBehaviour<Image>();
  button->events.clear();
  pointer.Tap({500, 500});
  EXPECT_TRUE(button->events.empty());
  // An image that is no raycast target is skipped, and the tap reaches what lies below it.
  image->SetRaycastTarget(false);
  pointer.Tap({500, 500});
  EXPECT_EQ(button->events.size(), 2u);
}

TEST_F(PointerSystemTest, InactiveOrScaledDownElementsAreMissed) {
  auto* back = Square("Back", 500, 500, 400)->AddBehaviour<Recorder>();
  SceneObject* front = Square("Front", 500, 500, 200);
  auto* frontRecorder = front->AddBehaviour<Recorder>();
  front->SetActive(false);
  // Front spans x 400 to 600 at full size, so only its being inactive lets this tap through to
  // Back.
  pointer.Tap({580, 500});
  EXPECT_EQ(back->events.size(), 2u);
  front->SetActive(true);
  front->GetTransform().SetLocalScale({0.5f, 0.5f, 1});  // now 100 pixels wide
  // At half scale Front spans 450 to 550, and 580 now falls beside it.
  pointer.Tap({580, 500});
  // The list was not cleared: two events from the first tap and two from this one.
  EXPECT_EQ(back->events.size(), 4u);
  EXPECT_TRUE(frontRecorder->events.empty());
}

TEST_F(PointerSystemTest, DragsBeginPastTheThresholdAndStayWithThePressedElement) {
  auto* pad = Square("LookArea", 500, 500, 200)->AddBehaviour<Recorder>();
  pointer.Press({500, 500});
  pointer.MoveTo({505, 500});  // under the threshold
  EXPECT_EQ(pad->events, (std::vector<std::string>{"down"}));
  pointer.MoveTo({520, 500});
  pointer.MoveTo({900, 900});  // off the element: the drag goes on
  // The move that crosses the threshold gives both "begin" and "drag"; the next move gives only
  // "drag".
  EXPECT_EQ(pad->events, (std::vector<std::string>{"down", "begin", "drag", "drag"}));
  EXPECT_TRUE(pad->last.movedThisFrame);
  EXPECT_EQ(pad->last.position, (Vector2{900, 900}));
  pointer.Release({900, 900});
  // The drag ends after the release is reported, and (900, 900) lies outside the pad's 400 to 600.
  EXPECT_EQ(pad->events, (std::vector<std::string>{"down", "begin", "drag", "drag", "up-outside", "end"}));
}

TEST_F(PointerSystemTest, TheKeptEventShowsWhetherThePointerMovedThisFrame) {
  auto* pad = Square("LookArea", 500, 500, 200)->AddBehaviour<Recorder>();
  pointer.Press({500, 500});
  pointer.MoveTo({530, 500});
  ASSERT_NE(pad->lastEvent, nullptr);
  // Refers to the event the system handed out and not to the recorder's copy, which could not show
  // a later change.
  const PointerEvent& live = *pad->lastEvent;
  EXPECT_TRUE(live.movedThisFrame);
  EXPECT_EQ(live.delta, (Vector2{30, 0}));
  // A frame without movement clears the flag but leaves the position alone.
  harness.Step();  // the finger rests
  EXPECT_FALSE(live.movedThisFrame);
  EXPECT_EQ(live.position, (Vector2{530, 500}));
  pointer.MoveTo({540, 510});
  EXPECT_TRUE(live.movedThisFrame);
}

TEST_F(PointerSystemTest, TwoFingersPressTwoElementsIndependently) {
  auto* left = Square("Left", 200, 200, 100)->AddBehaviour<Recorder>();
  auto* right = Square("Right", 800, 200, 100)->AddBehaviour<Recorder>();
  pointer.Press({200, 200}, 0);
  pointer.Press({800, 200}, 1);
  // Only finger 0 lets go, so Right must still be pressed by finger 1 and have no "up".
  pointer.Release({200, 200}, 0);
  EXPECT_EQ(left->events, (std::vector<std::string>{"down", "up"}));
  EXPECT_EQ(right->events, (std::vector<std::string>{"down"}));
  EXPECT_TRUE(pointer.System().IsPressed(1));
}

TEST_F(PointerSystemTest, AClickNeedsTheReleaseOverTheControl) {
  SceneObject* o = Square("Button", 500, 500, 100);
  auto* clickable = o->AddBehaviour<Clickable>();
  int clicks = 0;
  clickable->OnClick().AddListener([&] { ++clicks; });
  pointer.Tap({500, 500});
  EXPECT_EQ(clicks, 1);
  pointer.Press({500, 500});
  // Pressed inside but released outside the button's 450 to 550: the count stays at 1.
  pointer.Release({800, 800});
  EXPECT_EQ(clicks, 1);
  clickable->SetInteractable(false);
  pointer.Tap({500, 500});
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerSystemTest, ASliderFollowsThePointerAndReportsItsValue) {
  SceneObject* o = harness.CreateObject("VolumeSlider");
  auto& rect = o->AddRectTransform();
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({0, 0});
  rect.SetSizeDelta({200, 40});
  rect.SetWorldPosition({300, 100, 0});  // spans x 200..400
  auto* slider = o->AddBehaviour<Slider>();
  std::vector<float> reported;
  // std::get throws if the argument holds another type, so this also checks that the value arrives
  // as a float.
  slider->OnValueChanged().AddListener([&](const Argument& a) { reported.push_back(std::get<float>(a)); });
  pointer.Press({250, 100});
  pointer.MoveTo({350, 100});
  pointer.MoveTo({900, 100});  // beyond the end: clamped
  pointer.Release({900, 100});
  // The press and the two moves report one value each: (250 - 200) / 200 = 0.25, then 0.75, then
  // 3.5 clamped to 1. The release at the same spot adds none.
  ASSERT_EQ(reported.size(), 3u);
  EXPECT_NEAR(reported[0], 0.25f, 1e-5f);
  EXPECT_NEAR(reported[1], 0.75f, 1e-5f);
  EXPECT_NEAR(reported[2], 1, 1e-5f);
}

// The slider shows its level: the fill runs from its left edge to the value, the knob stands
// there; set in code, from the scene's first value, or dragged.
TEST_F(PointerSystemTest, ASliderShowsItsValueWithItsFillAndKnob) {
  SceneObject* o = harness.CreateObject("VolumeSlider");
  auto& rect = o->AddRectTransform();
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({0, 0});
  rect.SetSizeDelta({200, 40});
  rect.SetWorldPosition({300, 100, 0});  // spans x 200..400
  auto* slider = o->AddBehaviour<Slider>();
  SceneObject* fill = harness.CreateObject("Fill", o);
  auto& fillRect = fill->AddRectTransform();
  fillRect.SetAnchorMin({0, 0});
  fillRect.SetAnchorMax({1, 1});
  fillRect.SetSizeDelta({0, 0});
  SceneObject* knob = harness.CreateObject("Knob", o);
  auto& knobRect = knob->AddRectTransform();
  knobRect.SetAnchorMin({1, 0.5f});
  knobRect.SetAnchorMax({1, 0.5f});
  knobRect.SetSizeDelta({20, 50});
  // Set before the fill and knob are attached, so attaching them must pick up a value that already
  // exists.
  slider->SetValueWithoutNotify(0.6f);
  slider->SetFillAndHandle(fill, knob);
  auto shows = [&](float x) {
    // A frame runs before measuring, so the check sees what that frame would show.
    harness.Step();
    EXPECT_NEAR(fillRect.ScreenMin().x, 200, 0.5f);
    EXPECT_NEAR(fillRect.ScreenMin().x + fillRect.Size().x, x, 0.5f) << "the fill's end";
    EXPECT_NEAR(knobRect.ScreenMin().x + knobRect.Size().x / 2, x, 0.5f) << "the knob";
  };
  // 0.6 of the 200 pixels, counted from the left edge at 200, ends at 320.
  shows(320);
  slider->SetValue(0);
  shows(200);
  pointer.Press({350, 100});
  pointer.Release({350, 100});
  // The press at 350 sets the value to 0.75, which puts the fill's end and the knob back under the
  // pointer.
  shows(350);
}

TEST(SliderTest, RangeAndValueRules) {
  test::EngineHarness harness;
  auto* slider = harness.CreateObject("Slider")->AddBehaviour<Slider>();
  int changes = 0;
  slider->OnValueChanged().AddListener([&] { ++changes; });
  // The last column is a running total, so the order of the rows matters. Repeating 0.5 notifies
  // nobody, 2 and -3 are clamped to the range 0 to 1, and NaN leaves the value at 0 without a
  // notification.
  struct Case {
    float set, expected;
    int changes;
  } cases[] = {{0.5f, 0.5f, 1}, {0.5f, 0.5f, 1}, {2, 1, 2}, {-3, 0, 3}, {std::nanf(""), 0, 3}};
  for (const auto& c : cases) {
    slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(slider->Value(), c.expected) << c.set;
    EXPECT_EQ(changes, c.changes) << c.set;
  }
  // Bounds given the wrong way round are swapped, and the value 0 is raised to the new minimum 2.
  slider->SetRange(10, 2);
  EXPECT_FLOAT_EQ(slider->MinValue(), 2);
  EXPECT_FLOAT_EQ(slider->MaxValue(), 10);
  EXPECT_FLOAT_EQ(slider->Value(), 2);
  slider->SetValueWithoutNotify(5);
  // Still 3: neither the new range, which moved the value, nor the silent setter notified the
  // listener.
  EXPECT_EQ(changes, 3);
}

}  // namespace
}  // namespace ragdash::platform
