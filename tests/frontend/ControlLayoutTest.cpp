#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "frontend/PausePanel.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/Engine.h"
#include "support/GameWorld.h"
#include "support/ScreenLayout.h"

namespace ragdash {
namespace {

using platform::SceneObject;
using platform::Vector2;

const char* const kButtons[] = {"Left", "Right", "Brake", "Gas"};
const char* const kTiltPedals[] = {"Brake", "Gas"};

// The race screen of the Harbour at a screen size, under the buttons (scheme 1) or tilt (0).
void LoadRace(test::GameWorld& world, int width, int height, int scheme = 1) {
  world.store->SetInt("INPUT_TYPE_SELECTED", 1);
  world.store->SetInt("INPUT_TYPE", scheme);
  world.store->SetInt("RACE_MODE", 1);
  world.store->SetInt("LAPS_KEY", 3);
  world.store->SetInt("OPPONENTS_COUNT", 3);
  world.Engine().SetScreenSize(width, height);
  world.Load("Race_Harbour");
  world.harness.StepSeconds(1);
}

std::string Panel(int scheme) { return scheme == 1 ? "Canvas/GameUI/ButtonControls/" : "Canvas/GameUI/AccelerometerControls/"; }

Vector2 Centre(const test::ScreenBox& box) { return (box.min + box.max) * 0.5f; }
Vector2 Size(const test::ScreenBox& box) { return box.max - box.min; }

// The boxes of the scheme's controls (and the pause button), none missing, off the screen or on
// another.
void ExpectControlsWholeAndApart(test::GameWorld& world, int scheme) {
  std::vector<SceneObject*> parts{&world.Get("Canvas/GameUI/PauseButton")};
  std::vector<std::string> names{"PauseButton"};
  if (scheme == 1) {
    for (const char* name : kButtons) parts.push_back(world.Find(Panel(scheme) + name)), names.push_back(name);
  } else {
    for (const char* name : kTiltPedals) parts.push_back(world.Find(Panel(scheme) + name)), names.push_back(name);
  }
  for (const auto& problem : test::LayoutProblems(world.Engine(), parts, names)) ADD_FAILURE() << problem;
}

void OpenLayout(test::GameWorld& world) {
  world.Tap("Canvas/GameUI/PauseButton");
  world.Tap("Canvas/PausePanel/MoveControlsButton");
  ASSERT_TRUE(world.Shown("ControlLayoutPanel"));
  ASSERT_TRUE(world.Shown("GameUI"));
  EXPECT_EQ(world.Engine().Time().TimeScale(), 0) << "the race stays frozen while the controls move";
}

TEST(ControlLayoutTest, APedalDraggedOnTheLayoutScreenIsKeptAndComesBackInTheNextRace) {
  test::GameWorld world;
  LoadRace(world, 1920, 1080);
  OpenLayout(world);
  const std::string gas = Panel(1) + "Gas";
  const Vector2 from = Centre(test::DrawnBox(world.Get(gas)));
  const Vector2 to = from + Vector2{-700, 250};
  world.pointer.Drag(from, to, 8);
  world.harness.StepSeconds(0.2);
  EXPECT_NEAR(Centre(test::DrawnBox(world.Get(gas))).x, to.x, 1);
  EXPECT_NEAR(Centre(test::DrawnBox(world.Get(gas))).y, to.y, 1);
  const auto kept = DataManager::Of(world.Engine()).ControlPosition("BUTTONS_GAS");
  ASSERT_TRUE(kept);
  EXPECT_NEAR(kept->x, to.x / 1920, 0.001f);
  EXPECT_NEAR(kept->y, to.y / 1080, 0.001f);
  // The brake, not dragged, is not pinned where it stands.
  EXPECT_FALSE(DataManager::Of(world.Engine()).ControlPosition("BUTTONS_BRAKE"));

  world.Tap("Canvas/ControlLayoutPanel/Bar/DoneButton");
  EXPECT_TRUE(world.Shown("PausePanel"));
  EXPECT_FALSE(world.Shown("ControlLayoutPanel"));

  // From the saved file, as the next run reads it.
  const auto reopened = world.ReopenStore();
  EXPECT_EQ(reopened->GetInt("CONTROL_BUTTONS_GAS_X", -1), std::lround(to.x / 1920 * 1000));
  EXPECT_EQ(reopened->GetInt("CONTROL_BUTTONS_GAS_Y", -1), std::lround(to.y / 1080 * 1000));
  LoadRace(world, 1920, 1080);
  EXPECT_NEAR(Centre(test::DrawnBox(world.Get(gas))).x, to.x, 1.5f);
  EXPECT_NEAR(Centre(test::DrawnBox(world.Get(gas))).y, to.y, 1.5f);
  ExpectControlsWholeAndApart(world, 1);
}

TEST(ControlLayoutTest, AControlIsDraggedNoFurtherThanTheScreensEdgesAndTheBandOfThePauseButton) {
  test::GameWorld world;
  LoadRace(world, 1280, 720);
  OpenLayout(world);
  const std::string left = Panel(1) + "Left";
  const Vector2 from = Centre(test::DrawnBox(world.Get(left)));
  world.pointer.Drag(from, {5000, 5000}, 4);
  world.harness.StepSeconds(0.2);
  const test::ScreenBox box = test::DrawnBox(world.Get(left));
  EXPECT_TRUE(box.Inside(test::VisibleArea(world.Engine()))) << box.Text();
  EXPECT_LE(box.max.y, test::DrawnBox(world.Get("Canvas/GameUI/PauseButton")).min.y) << "below the pause button";
  EXPECT_TRUE(world.Shown("ControlLayoutPanel"));
}

// Stored places are shares of the screen: kept where the screen allows, and always whole on it,
// clear of the pause button, at every shape the window or a phone can take.
TEST(ControlLayoutTest, StoredPlacesStayWholeOnTheScreenWhateverItsShape) {
  struct Stored {
    const char* key;
    int x, y;
  };
  const Stored stored[] = {{"BUTTONS_LEFT", 1000, 1000}, {"BUTTONS_RIGHT", 0, 0}, {"BUTTONS_GAS", 500, 400},
                           {"BUTTONS_BRAKE", 1000, 0}};
  const std::pair<int, int> shapes[] = {{1920, 1080}, {844, 390}, {1688, 780}, {1024, 768}, {720, 1280}, {3840, 1080}};
  for (const auto& [width, height] : shapes) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    test::GameWorld world;
    for (const Stored& s : stored) {
      world.store->SetInt(std::string("CONTROL_") + s.key + "_X", s.x);
      world.store->SetInt(std::string("CONTROL_") + s.key + "_Y", s.y);
    }
    LoadRace(world, 1920, 1080);
    const test::ScreenBox area = test::VisibleArea(world.Engine());
    const Vector2 gasShare = (Centre(test::DrawnBox(world.Get(Panel(1) + "Gas"))) - area.min) * (1 / 1920.0f);
    EXPECT_NEAR(gasShare.x, 0.5f, 0.001f);
    // The screen turns or the window changes shape during the race.
    world.Engine().SetScreenSize(width, height);
    world.harness.StepSeconds(0.2);
    const test::ScreenBox now = test::VisibleArea(world.Engine());
    const Vector2 gas = Centre(test::DrawnBox(world.Get(Panel(1) + "Gas"))) - now.min;
    EXPECT_NEAR(gas.x / Size(now).x, 0.5f, 0.002f) << "the middle stays in the middle";
    EXPECT_NEAR(gas.y / Size(now).y, 0.4f, 0.002f);
    for (const char* name : kButtons) {
      const test::ScreenBox box = test::DrawnBox(world.Get(Panel(1) + name));
      EXPECT_TRUE(box.Inside(now)) << name << " " << box.Text();
      EXPECT_FALSE(box.Overlaps(test::DrawnBox(world.Get("Canvas/GameUI/PauseButton")))) << name;
    }
  }
}

// The size setting grows or shrinks every control of both schemes, their gaps too, so that they
// stay apart and on the screen; at its smallest a thumb still hits them on a phone. A stored size
// outside 80..150 (or not a number) is the authored size.
TEST(ControlLayoutTest, TheControlSizeScalesEveryControlAndKeepsThemWholeAndApart) {
  struct Case {
    const char* what;
    int stored;  // -1: text under the key
    float scale;
  } cases[] = {
      {"smallest", 80, 0.8f}, {"authored", 100, 1}, {"largest", 150, 1.5f}, {"above the range", 151, 1},
      {"below the range", 79, 1}, {"not a number", -1, 1},
  };
  // Against the pause button, which keeps its size: the same at every screen scale.
  auto relativeSize = [](test::GameWorld& world, const std::string& control) {
    const Vector2 size = Size(test::DrawnBox(world.Get(control)));
    const Vector2 pause = Size(test::DrawnBox(world.Get("Canvas/GameUI/PauseButton")));
    return Vector2{size.x / pause.x, size.y / pause.y};
  };
  for (int scheme : {0, 1}) {
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{1024, 768}, std::pair{720, 1280}}) {
      Vector2 authored;
      {  // one world at a time: the game's registrations are its own
        test::GameWorld plain;
        LoadRace(plain, width, height, scheme);
        authored = relativeSize(plain, Panel(scheme) + "Gas");
      }
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (scheme == 1 ? ", buttons, " : ", tilt, ") + std::to_string(width) + "x" +
                     std::to_string(height));
        test::GameWorld world;
        if (c.stored >= 0) world.store->SetInt("CONTROL_SIZE", c.stored);
        else world.store->SetText("CONTROL_SIZE", "large");
        LoadRace(world, width, height, scheme);
        const Vector2 size = relativeSize(world, Panel(scheme) + "Gas");
        EXPECT_NEAR(size.x, authored.x * c.scale, 0.01f);
        EXPECT_NEAR(size.y, authored.y * c.scale, 0.01f);
        ExpectControlsWholeAndApart(world, scheme);
      }
    }
  }
}

// 80% on phones (two device pixels to the CSS pixel; 1500x738 is 844x390 less a notch each side
// and the home indicator): every pedal and steering button still at least 48x48 CSS pixels.
TEST(ControlLayoutTest, AtTheSmallestSizeEveryControlIsThumbSizedOnAPhone) {
  const std::pair<int, int> phones[] = {{1688, 780}, {1500, 738}, {1830, 824}, {1864, 860}};
  for (const auto& [width, height] : phones) {
    for (int scheme : {0, 1}) {
      SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
      test::GameWorld world;
      world.store->SetInt("CONTROL_SIZE", 80);
      LoadRace(world, width, height, scheme);
      for (const char* name : scheme == 1 ? std::vector<const char*>(std::begin(kButtons), std::end(kButtons))
                                          : std::vector<const char*>(std::begin(kTiltPedals), std::end(kTiltPedals))) {
        const Vector2 css = Size(test::DrawnBox(world.Get(Panel(scheme) + name))) * 0.5f;
        EXPECT_TRUE(css.x >= 48 && css.y >= 48) << name << " is " << css.x << "x" << css.y << " CSS px";
      }
    }
  }
}

TEST(ControlLayoutTest, TheSizeSliderAndResetActAtOnceAndResetPutsBothSchemesBack) {
  test::ScreenBox authored;
  {
    test::GameWorld plain;
    LoadRace(plain, 1920, 1080);
    authored = test::DrawnBox(plain.Get(Panel(1) + "Gas"));
  }

  test::GameWorld world;
  // A place under the other scheme too: reset puts back every control, not only the ones shown.
  world.store->SetInt("CONTROL_TILT_GAS_X", 300);
  world.store->SetInt("CONTROL_TILT_GAS_Y", 300);
  LoadRace(world, 1920, 1080);
  OpenLayout(world);
  world.pointer.Drag(Centre(test::DrawnBox(world.Get(Panel(1) + "Gas"))), {900, 500}, 5);
  // The slider's right end: 150%.
  const test::ScreenBox slider = test::DrawnBox(world.Get("Canvas/ControlLayoutPanel/Bar/Slider"));
  world.pointer.Tap({slider.max.x - 2, Centre(slider).y});
  world.harness.StepSeconds(0.2);
  EXPECT_EQ(DataManager::Of(world.Engine()).ControlSize(), 150);
  EXPECT_EQ(world.Label("Canvas/ControlLayoutPanel/Bar/Size"), "Size 150%");
  EXPECT_NEAR(Size(test::DrawnBox(world.Get(Panel(1) + "Gas"))).x, Size(authored).x * 1.5f, 1);

  world.Tap("Canvas/ControlLayoutPanel/Bar/ResetButton");
  const DataManager data = DataManager::Of(world.Engine());
  EXPECT_EQ(data.ControlSize(), 100);
  EXPECT_FALSE(data.ControlPosition("BUTTONS_GAS"));
  EXPECT_FALSE(data.ControlPosition("TILT_GAS"));
  EXPECT_EQ(world.Label("Canvas/ControlLayoutPanel/Bar/Size"), "Size 100%");
  const test::ScreenBox back = test::DrawnBox(world.Get(Panel(1) + "Gas"));
  EXPECT_NEAR(back.min.x, authored.min.x, 0.5f);
  EXPECT_NEAR(back.min.y, authored.min.y, 0.5f);
  EXPECT_NEAR(back.max.x, authored.max.x, 0.5f);
}

// Escape or a hidden page pauses the race again while the controls are being moved: the pause
// screen comes back on top, and the layout screen goes.
TEST(ControlLayoutTest, PausingAgainFromTheLayoutScreenShowsThePauseScreenAlone) {
  test::GameWorld world;
  LoadRace(world, 1920, 1080);
  OpenLayout(world);
  world.Engine().FindBehaviours<PausePanel>().front()->ShowPanel();
  world.harness.StepSeconds(1);
  EXPECT_TRUE(world.Shown("PausePanel"));
  EXPECT_FALSE(world.Shown("ControlLayoutPanel"));
}

}  // namespace
}  // namespace ragdash
