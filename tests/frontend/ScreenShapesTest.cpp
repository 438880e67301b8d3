#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/time/Engine.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderQuality.h"
#include "platform/ui/Clickable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "race/PositionsPanel.h"
#include "support/GameWorld.h"
#include "support/ScreenLayout.h"
#include "ui/UIManager.h"

namespace ragdash {
namespace {

using platform::SceneObject;

struct Shape {
  int width, height;
};
// 16:9, 4:3, 21:9 and portrait 9:16 at phone and desktop sizes, and a 32:9 monitor.
const Shape kShapes[] = {{1920, 1080}, {1280, 720}, {1024, 768}, {800, 600},   {2560, 1080},
                         {3440, 1440}, {720, 1280}, {1080, 1920}, {3840, 1080}};

std::string Name(const Shape& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

float PictureAspect(const Shape& s) {
  return std::clamp(static_cast<float>(s.width) / static_cast<float>(s.height), 16.0f / 9.0f, 2.4f);
}

// Shows one screen after another (hiding the one before) and checks each: its own controls (each
// button or slider on it or in one of its groups, with its labels) whole and apart, every hidden
// screen out of sight. A result screen's parts come up one by one in its reveal: all of them here.
void ExpectScreensWhole(test::GameWorld& world, std::string shown, const std::vector<std::string>& screens) {
  for (const std::string& screen : screens) {
    SCOPED_TRACE(screen);
    UIManager::instance->HideUiElement(shown);
    UIManager::instance->ShowUiElement(screen);
    shown = screen;
    world.harness.StepSeconds(1);
    ASSERT_TRUE(world.Shown(screen));
    for (const auto& problem : test::HiddenElementsInSight(world.Engine())) ADD_FAILURE() << problem;
    if (screen.ends_with("RaceFinishedPanel"))
      for (SceneObject* part : world.Element(screen)->Object().Children()) part->SetActive(true);
    std::vector<SceneObject*> controls;
    std::vector<std::string> names;
    std::function<void(SceneObject&, const std::string&)> collect = [&](SceneObject& object, const std::string& path) {
      for (SceneObject* child : object.Children()) {
        if (!child->ActiveSelf()) continue;
        const bool control = child->GetBehaviour<platform::Clickable>() || child->GetBehaviour<platform::Slider>();
        const auto* label = child->GetBehaviour<platform::TextLabel>();
        if (control || (label && !label->Text().empty() && child->Name() != "Title")) {
          controls.push_back(child);
          names.push_back(path + child->Name());
        } else {
          collect(*child, path + child->Name() + "/");
        }
      }
    };
    collect(world.Element(screen)->Object(), "");
    EXPECT_FALSE(controls.empty());
    for (const auto& problem : test::LayoutProblems(world.Engine(), controls, names)) ADD_FAILURE() << problem;
  }
}

// The race screen's controls and displays, all of which must be seen and usable at once.
void ExpectRaceScreenLaidOut(test::GameWorld& world, const std::string& controls) {
  std::vector<std::string> names = {"Look", "Lap", "Speed", "PauseButton"};
  for (const char* button : {"Brake", "Gas", "Left", "Right"})
    if (world.Find("Canvas/GameUI/" + controls + "/" + button)) names.push_back(controls + "/" + button);
  std::vector<SceneObject*> elements;
  for (const auto& name : names) elements.push_back(world.Find("Canvas/GameUI/" + name));
  auto& rows = world.Get<PositionsPanel>("Canvas/GameUI/Positions").bars;
  EXPECT_EQ(rows.size(), 4u);  // the player and the first race's three opponents
  for (std::size_t i = 0; i < rows.size(); ++i) {
    elements.push_back(&rows[i]->Object());
    names.push_back("standings row " + std::to_string(i + 1));
  }
  for (const auto& problem : test::LayoutProblems(world.Engine(), elements, names)) ADD_FAILURE() << problem;
}

TEST(ScreenShapesTest, TheRaceScreenIsWholeAndUnclutteredAtEveryShapeAndHiddenPanelsStayOutOfSight) {
  for (const Shape& shape : kShapes) {
    for (int scheme : {0, 1}) {
      const std::string controls = scheme == 1 ? "ButtonControls" : "AccelerometerControls";
      SCOPED_TRACE(Name(shape) + ", " + controls);
      test::GameWorld world;
      world.store->SetInt("INPUT_TYPE_SELECTED", 1);
      world.store->SetInt("INPUT_TYPE", scheme);
      world.store->SetInt("RACE_MODE", 1);
      world.store->SetInt("LAPS_KEY", 3);
      world.store->SetInt("OPPONENTS_COUNT", 3);
      world.Engine().SetScreenSize(shape.width, shape.height);
      world.Load("Race_Harbour");
      world.harness.StepSeconds(1);
      ExpectRaceScreenLaidOut(world, controls);
      for (const auto& problem : test::HiddenElementsInSight(world.Engine())) ADD_FAILURE() << problem;

      // The camera's picture is 16:9 on taller screens and as wide as the screen up to 2.4:1 (a
      // phone's whole width), filling the screen along one side.
      const platform::ViewportRect view = world.Get<platform::Camera>("MainCamera").Rect();
      EXPECT_NEAR(view.width * shape.width / (view.height * shape.height), PictureAspect(shape), 0.01f);
      EXPECT_TRUE(view.width > 0.999f || view.height > 0.999f);

      // Paused: the race screen slides off and must be out of sight too.
      world.Tap("Canvas/GameUI/PauseButton");
      ASSERT_TRUE(world.Shown("PausePanel"));
      for (const auto& problem : test::HiddenElementsInSight(world.Engine())) ADD_FAILURE() << problem;
      // Every other screen of the race in turn.
      ExpectScreensWhole(world, "PausePanel",
                         {"PausePanel", "ControlLayoutPanel", "SelectControlsPanel", "RaceOverPanel", "CareerRaceFinishedPanel",
                          "QuickRaceFinishedPanel", "DoubleRewardPanel"});
    }
  }
}

// Every screen of the menu, shown in turn: its buttons whole and apart, the others out of sight.
TEST(ScreenShapesTest, EveryMenuScreenIsWholeAtEveryShape) {
  const std::vector<std::string> screens = {"MainMenu", "CareerPanel", "CarSelectionPanel", "RagdollSelectionPanel",
                                            "SettingsPanel", "DrivingPanel", "SelectGraphicsPanel", "RatePanel", "EventUnlockedPanel",
                                            "PurchaseConfirmationPanel", "NotEnoughMoneyPanel"};
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(Name(shape));
    test::GameWorld world;
    world.store->SetInt("GRAPHICS_KEY", 2);
    world.Engine().SetScreenSize(shape.width, shape.height);
    world.Load("Menu");
    world.harness.StepSeconds(1);
    const platform::ViewportRect view = world.Get<platform::Camera>("MenuCamera").Rect();
    EXPECT_NEAR(view.width * shape.width / (view.height * shape.height), PictureAspect(shape), 0.01f);
    ExpectScreensWhole(world, "MainMenu", screens);
  }
}

// A phone's screen in device pixels, at the two device pixels to the CSS pixel the page draws at
// most (three-pixel phones included); 1500x738 is 844x390 less a notch at each side and the home
// indicator.
constexpr float kPhonePixelsPerCss = 2;
const Shape kPhones[] = {{1688, 780}, {1500, 738}, {1830, 824}, {1864, 860}};

// Every control on the shown screen at least 48x48 CSS pixels and every text at least 12 CSS
// pixels high: what a thumb can hit and an eye can read on a phone.
void ExpectThumbSized(test::GameWorld& world, const std::string& screen) {
  SCOPED_TRACE(screen);
  std::function<void(SceneObject&, const std::string&)> walk = [&](SceneObject& object, const std::string& path) {
    for (SceneObject* child : object.Children()) {
      if (!child->ActiveSelf()) continue;
      const std::string name = path + child->Name();
      const test::ScreenBox box = test::DrawnBox(*child);
      const platform::Vector2 size = (box.max - box.min) * (1 / kPhonePixelsPerCss);
      if (child->GetBehaviour<platform::Clickable>() || child->GetBehaviour<platform::Slider>()) {
        EXPECT_TRUE(size.x >= 47.5f && size.y >= 47.5f) << name << " is " << size.x << "x" << size.y << " CSS px";
      }
      if (const auto* label = child->GetBehaviour<platform::TextLabel>(); label && !label->Text().empty()) {
        const float px = label->FontSize() * child->GetTransform().LossyScale().y / kPhonePixelsPerCss;
        EXPECT_GE(px, 11.95f) << name << " (\"" << label->Text() << "\")";
      }
      walk(*child, name + "/");
    }
  };
  walk(world.Element(screen)->Object(), "");
}

TEST(ScreenShapesTest, OnAPhoneEveryControlIsThumbSizedAndEveryTextReadable) {
  const std::vector<std::string> menuScreens = {"MainMenu", "CareerPanel", "CarSelectionPanel", "RagdollSelectionPanel",
                                                "SettingsPanel", "DrivingPanel", "SelectGraphicsPanel", "RatePanel", "EventUnlockedPanel",
                                                "PurchaseConfirmationPanel", "NotEnoughMoneyPanel"};
  const std::vector<std::string> raceScreens = {"GameUI", "PausePanel", "ControlLayoutPanel", "SelectControlsPanel", "RaceOverPanel",
                                                "CareerRaceFinishedPanel", "QuickRaceFinishedPanel", "DoubleRewardPanel"};
  for (const Shape& shape : kPhones) {
    SCOPED_TRACE(Name(shape));
    for (const auto& [scene, screens] : {std::pair{"Menu", menuScreens}, std::pair{"Race_Harbour", raceScreens}}) {
      for (int scheme : {0, 1}) {
        if (scheme == 1 && std::string(scene) == "Menu") continue;
        test::GameWorld world;
        world.store->SetInt("GRAPHICS_KEY", 1);
        world.store->SetInt("INPUT_TYPE_SELECTED", 1);
        world.store->SetInt("INPUT_TYPE", scheme);
        world.Engine().SetScreenSize(shape.width, shape.height);
        world.Load(scene);
        world.harness.StepSeconds(1);
        std::string shown = screens.front();
        for (const std::string& screen : screens) {
          if (screen != shown) {
            UIManager::instance->HideUiElement(shown);
            UIManager::instance->ShowUiElement(screen);
            shown = screen;
          }
          world.harness.StepSeconds(1);
          if (screen.ends_with("RaceFinishedPanel"))
            for (SceneObject* part : world.Element(screen)->Object().Children()) part->SetActive(true);
          ExpectThumbSized(world, screen);
        }
      }
    }
  }
}

TEST(ScreenShapesTest, TheStoredGraphicsPresetIsAppliedInEveryRaceScene) {
  struct Case {
    int stored;
    const char* active;
  } cases[] = {{1, "Low"}, {2, "Medium"}, {3, "High"}, {0, "Default"}, {7, "Default"}};
  for (const char* scene : {"Race_Harbour", "Race_Canyon", "Race_Forest"}) {
    for (const auto& c : cases) {
      test::GameWorld world;
      world.store->SetInt("GRAPHICS_KEY", c.stored);
      world.Load(scene);
      EXPECT_EQ(platform::RenderQuality::Of(world.Engine()).Active().name, c.active) << scene << ", stored " << c.stored;
      EXPECT_TRUE(world.harness.Log().Errors().empty()) << scene;
    }
  }
}

}  // namespace
}  // namespace ragdash
