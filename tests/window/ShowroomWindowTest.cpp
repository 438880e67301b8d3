#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/scene/RectTransform.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/Engine.h"
#include "platform/ui/TextLabel.h"
#include "platform/window/Screenshot.h"
#include "support/GameWorld.h"
#include "support/ScreenLayout.h"
#include "support/WindowCapture.h"

namespace ragdash {
namespace {

using platform::SceneObject;

// The smallest letters a player reads at arm's length on a phone-sized window.
constexpr float kReadablePixels = 18;

// The height of a label's letters on the screen: its font size times every scale above it (the
// canvas's and its own), as its drawn box shows against its rectangle.
float LetterPixels(const SceneObject& object) {
  const auto* label = object.GetBehaviour<platform::TextLabel>();
  const platform::RectTransform* rect = object.GetRectTransform();
  if (!label || !rect || rect->Size().y <= 0) return 0;
  const test::ScreenBox box = test::DrawnBox(object);
  return label->FontSize() * (box.max.y - box.min.y) / rect->Size().y;
}

// Pixels inside an element's drawn box bright enough to be its lettering.
int LetterPixelsDrawn(const platform::Screenshot& shot, const SceneObject& object) {
  const test::ScreenBox box = test::DrawnBox(object);
  int count = 0;
  for (int y = static_cast<int>(box.min.y); y < static_cast<int>(box.max.y); ++y)
    for (int x = static_cast<int>(box.min.x); x < static_cast<int>(box.max.x); ++x) {
      if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) continue;
      const std::uint32_t p = shot.PixelAt(x, shot.height - 1 - y);  // screen y runs up, rows down
      count += (p >> 24) > 200 && ((p >> 16) & 0xFF) > 180;
    }
  return count;
}

// Both showrooms at 16:9 and at portrait 9:16, on a locked model (so the lock marker, the price and
// both arrows show): the name plaque, the car's ratings and the lock marker are readable, whole on
// the screen and clear of each other and of the buttons, and the name is drawn on its plaque.
TEST(ShowroomWindowTest, ThePlaquesAreReadableAndClearOfTheButtonsAtEachShape) {
  if (!test::HasDisplay()) GTEST_SKIP() << "no DISPLAY";
  struct Shape {
    int width, height;
  } shapes[] = {{1280, 720}, {540, 960}};
  struct Showroom {
    const char* button;
    const char* panel;
    std::vector<std::string> plaques;
  } showrooms[] = {
      {"CarsButton", "CarSelectionPanel", {"ModelName", "Locked", "Stats"}},
      {"DriversButton", "RagdollSelectionPanel", {"ModelName", "Locked"}},
  };
  for (const Shape& shape : shapes)
    for (const Showroom& showroom : showrooms) {
      SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + " " + showroom.panel);
      test::GameWorld world;
      world.store->SetInt("GRAPHICS_KEY", 2);
      platform::WindowOptions options;
      options.width = shape.width;
      options.height = shape.height;
      options.startScene = "Menu";
      std::string error;
      ASSERT_TRUE(test::CaptureWindowed(world.Engine(), 10, options, &error)) << error;
      ASSERT_EQ(world.Engine().ScreenWidth(), shape.width) << "a high-density screen";
      world.harness.StepSeconds(1.5);  // the main menu slides in
      world.Tap(std::string("Canvas/MainMenu/") + showroom.button, 1.5);
      const std::string panel = std::string("Canvas/") + showroom.panel + "/";
      world.Tap(panel + "NextButton", 1.0);  // the second model, still locked
      options.startScene.clear();
      const auto shot = test::CaptureWindowed(world.Engine(), 2, options, &error);
      ASSERT_TRUE(shot) << error;

      std::vector<std::string> names = showroom.plaques;
      for (const char* button : {"PreviousButton", "NextButton", "BuyButton", "BackButton"}) names.push_back(button);
      std::vector<SceneObject*> elements;
      for (const auto& name : names) elements.push_back(world.Find(panel + name));
      for (const auto& problem : test::LayoutProblems(world.Engine(), elements, names)) ADD_FAILURE() << problem;

      std::vector<std::string> labels = {"ModelName", "Locked"};
      if (showroom.plaques.size() > 2)
        for (const char* stat : {"Acceleration", "Handling", "Brakes", "Stability"})
          labels.push_back(std::string("Stats/") + stat + "/Label");
      for (const auto& label : labels) {
        const float pixels = LetterPixels(world.Get(panel + label));
        EXPECT_GE(pixels, kReadablePixels) << label << " letters are " << pixels << " pixels high";
      }
      EXPECT_GT(LetterPixelsDrawn(*shot, world.Get(panel + "ModelName")), 100) << "no name on the plaque";
    }
}

}  // namespace
}  // namespace ragdash
