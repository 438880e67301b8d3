#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cmath>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "frontend/Settings.h"
#include "input/hub/MtInput.h"
#include "platform/core/time/Engine.h"
#include "platform/core/time/EngineSystem.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderQuality.h"
#include "platform/window/BlobShadow.h"
#include "platform/window/Screenshot.h"
#include "race/CircuitRace.h"
#include "race/PositionsPanel.h"
#include "race/RaceManager.h"
#include "race/Vehicle.h"
#include "platform/physics/Collider.h"
#include "race/RaceProxy.h"
#include "support/ContactInjection.h"
#include "support/GameWorld.h"
#include "support/ScreenLayout.h"
#include "support/WindowCapture.h"

namespace ragdash {
namespace {

using platform::SceneObject;
using platform::Vector2;
using platform::Vector3;

// Runs a callback at the start of every frame, before the window reads SDL's events, so that
// events it pushes count in that very frame.
class FrameScript : public platform::EngineSystem {
 public:
  std::function<void(int frame)> onFrame;
  void Restart() { frame_ = 0; }
  void OnFrameStart(platform::Engine&) override {
    if (onFrame) onFrame(++frame_);
  }

 private:
  int frame_ = 0;
};

void PushKey(Uint32 type, SDL_Keycode key) {
  SDL_Event event{};
  event.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = key;
  SDL_PushEvent(&event);
}

// The real game on the window: a race scene started as `--scene` starts it, on a stored control
// scheme (so no choice freezes the race), driven by SDL events the test pushes.
struct RaceWindow {
  explicit RaceWindow(int scheme) {
    world.store->SetInt("INPUT_TYPE_SELECTED", 1);
    world.store->SetInt("INPUT_TYPE", scheme);
    world.store->SetInt("RACE_MODE", 1);
    world.store->SetInt("LAPS_KEY", 3);
    world.store->SetInt("OPPONENTS_COUNT", 3);
    world.store->SetInt("GRAPHICS_KEY", 1);  // the quickest preset
    world.Engine().AddSystem(script);
  }
  std::optional<platform::Screenshot> Run(int width, int height, int frames) {
    platform::WindowOptions options;
    options.width = width;
    options.height = height;
    options.startScene = scene;
    std::string error;
    auto shot = test::CaptureWindowed(world.Engine(), frames, options, &error);
    EXPECT_TRUE(shot) << error;
    return shot;
  }

  std::string scene = "Race_Harbour";
  test::GameWorld world;
  std::shared_ptr<FrameScript> script = std::make_shared<FrameScript>();
};

struct Rgb {
  int r, g, b;
};
Rgb At(const platform::Screenshot& shot, Vector2 screen) {
  // Screen pixels run up from the bottom, the picture's rows down from the top.
  const int x = static_cast<int>(screen.x), y = shot.height - 1 - static_cast<int>(screen.y);
  const std::uint32_t p = shot.PixelAt(x, y);
  return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF)};
}

Vector2 Middle(SceneObject& object) {
  const test::ScreenBox box = test::DrawnBox(object);
  return (box.min + box.max) * 0.5f;
}

// 16:9, 4:3, 21:9 and portrait 9:16: the race screen's controls and displays all whole and apart,
// drawn where they are laid out, two fingers on them working at once, and a click on the pause
// button (window coordinates, through SDL) pausing the race.
TEST(RaceWindowTest, TheRaceScreenAtEachShapeHasEveryControlWholeApartAndWorking) {
  if (!test::HasDisplay()) GTEST_SKIP() << "no DISPLAY";
  struct Shape {
    int width, height;
  } shapes[] = {{1280, 720}, {1024, 768}, {1680, 720}, {540, 960}};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
    RaceWindow race(1);
    // Two fingers at once, in SDL's touch coordinates (0..1, y down): one on the gas pedal, one
    // on the right steering button.
    float vertical = 0, horizontal = 0;
    race.script->onFrame = [&](int frame) {
      if (frame == 5) {
        long long finger = 10;
        for (const char* button : {"Gas", "Right"}) {
          const Vector2 at = Middle(*race.world.Find(std::string("Canvas/GameUI/ButtonControls/") + button));
          SDL_Event event{};
          event.type = SDL_FINGERDOWN;
          event.tfinger.fingerId = ++finger;
          event.tfinger.x = at.x / static_cast<float>(shape.width);
          event.tfinger.y = 1 - at.y / static_cast<float>(shape.height);
          SDL_PushEvent(&event);
        }
      }
      if (frame == 40 && MtInput::Singleton()) {
        vertical = MtInput::Singleton()->GetAxis("Vertical");
        horizontal = MtInput::Singleton()->GetAxis("Horizontal");
      }
    };
    auto shot = race.Run(shape.width, shape.height, 60);
    ASSERT_TRUE(shot);
    EXPECT_FLOAT_EQ(vertical, 1) << "the finger on the gas pedal";
    EXPECT_GT(horizontal, 0.5f) << "the finger on the right button";
    platform::Engine& engine = race.world.Engine();
    ASSERT_EQ(engine.ScreenWidth(), shape.width) << "a high-density screen";
    ASSERT_EQ(engine.ScreenHeight(), shape.height);

    std::vector<std::string> names = {"Look", "Lap", "Speed", "PauseButton", "ButtonControls/Left",
                                      "ButtonControls/Right", "ButtonControls/Brake", "ButtonControls/Gas",
                                      "Timer", "Badge", "Minimap"};
    std::vector<SceneObject*> elements;
    for (const auto& name : names) elements.push_back(race.world.Find("Canvas/GameUI/" + name));
    auto& rows = race.world.Get<PositionsPanel>("Canvas/GameUI/Positions").bars;
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      elements.push_back(&rows[i]->Object());
      names.push_back("standings row " + std::to_string(i + 1));
    }
    for (const auto& problem : test::LayoutProblems(engine, elements, names)) ADD_FAILURE() << problem;
    for (const auto& problem : test::HiddenElementsInSight(engine)) ADD_FAILURE() << problem;

    // The pedals are drawn in their colours where they are laid out (green gas, red brake).
    const Rgb gas = At(*shot, Middle(*race.world.Find("Canvas/GameUI/ButtonControls/Gas")) + Vector2{0, 20});
    const Rgb brake = At(*shot, Middle(*race.world.Find("Canvas/GameUI/ButtonControls/Brake")) + Vector2{0, 20});
    EXPECT_GT(gas.g, gas.r + 40) << gas.r << "," << gas.g << "," << gas.b;
    EXPECT_GT(brake.r, brake.g + 40) << brake.r << "," << brake.g << "," << brake.b;

    // A click in window coordinates (y down) on the pause button's middle.
    const Vector2 pause = Middle(*race.world.Find("Canvas/GameUI/PauseButton"));
    race.script->onFrame = [&](int frame) {
      if (frame != 2) return;
      for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = static_cast<int>(pause.x);
        event.button.y = shape.height - static_cast<int>(pause.y);
        SDL_PushEvent(&event);
      }
    };
    race.script->Restart();
    ASSERT_TRUE(race.Run(shape.width, shape.height, 60));
    EXPECT_TRUE(race.world.Shown("PausePanel"));
    EXPECT_EQ(engine.Time().TimeScale(), 0);
  }
}

// The yaw of the car's heading on the ground, in degrees; turning right adds to it.
float Heading(const SceneObject& car) {
  const Vector3 forward = car.GetTransform().Forward();
  return std::atan2(forward.x, forward.z) * 57.29578f;
}

// Keys alone drive the player's car under either control scheme: the up arrow (or W) speeds it
// up, the right arrow (or D) turns it right, with no finger on the screen.
TEST(RaceWindowTest, KeysDriveTheCarUnderBothControlSchemes) {
  if (!test::HasDisplay()) GTEST_SKIP() << "no DISPLAY";
  struct Case {
    int scheme;
    SDL_Keycode accelerate, steer;
  } cases[] = {{1, SDLK_UP, SDLK_RIGHT}, {0, SDLK_w, SDLK_d}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scheme == 1 ? "buttons" : "tilt");
    RaceWindow race(c.scheme);
    float speedBeforeSteering = 0, headingBefore = 0, headingAfter = 0, steeringAxis = 0;
    const platform::VehicleController* car = nullptr;
    int go = 0;  // the frame of "GO!": the gas from then on, as a driver who waits for it
    race.script->onFrame = [&](int frame) {
      SceneObject* player = race.world.Find("PlayerCar");
      if (!player) return;
      car = player->GetBehaviour<platform::VehicleController>();
      if (go == 0 && RaceManager::instance && RaceManager::instance->CountTime()) {
        go = frame;
        PushKey(SDL_KEYDOWN, c.accelerate);
      }
      if (go == 0) return;
      if (frame == go + 148) {
        speedBeforeSteering = car->CurrentSpeed();
        headingBefore = Heading(*player);
        PushKey(SDL_KEYDOWN, c.steer);
      }
      if (frame == go + 188) {
        steeringAxis = MtInput::Singleton()->GetAxis("Horizontal");
        headingAfter = Heading(*player);
      }
    };
    ASSERT_TRUE(race.Run(960, 540, 400));
    ASSERT_GT(go, 0) << "the countdown never ended";
    ASSERT_NE(car, nullptr);
    EXPECT_GT(speedBeforeSteering, 30) << "km/h after 2.5 s on the key";
    EXPECT_GT(steeringAxis, 0.5f);
    float turned = headingAfter - headingBefore;
    if (turned > 180) turned -= 360;
    if (turned < -180) turned += 360;
    EXPECT_GT(turned, 5) << "degrees to the right";
  }
}

// Past the line the race is decided: the keys still held drive nothing (the computer takes the
// car), and a crash after it, the driver on the ground, brings no race-over panel over the result.
TEST(RaceWindowTest, AfterTheFinishTheKeysDriveNothingAndACrashEndsNothing) {
  if (!test::HasDisplay()) GTEST_SKIP() << "no DISPLAY";
  RaceWindow race(1);
  race.world.store->SetInt("LAPS_KEY", 1);
  race.world.store->SetInt("CARREER_RACE_BOOL", 1);
  int finishedAt = 0;
  float verticalAfter = 1;
  bool computerDrives = false;
  race.script->onFrame = [&](int frame) {
    if (!RaceManager::instance || !RaceManager::instance->CountTime()) {
      if (finishedAt == 0) return;
    }
    if (finishedAt == 0) {
      PushKey(SDL_KEYDOWN, SDLK_UP);
      finishedAt = frame + 60;
    }
    if (frame == finishedAt) race.world.Get<RaceProxy>("PlayerCar").LapComplete();
    if (frame == finishedAt + 60) {
      verticalAfter = MtInput::Singleton()->GetAxis("Vertical");
      Vehicle& player = race.world.Get<Vehicle>("PlayerCar");
      computerDrives = player.isAI;
      platform::Collider* hips = player.ragdoll->hips->GetBehaviour<platform::Collider>();
      test::InjectTriggerContact(race.world.Get("Track/GroundTrigger"), *hips);
    }
  };
  ASSERT_TRUE(race.Run(960, 540, 600));
  ASSERT_GT(finishedAt, 0) << "the race never started";
  EXPECT_TRUE(race.world.Shown("CareerRaceFinishedPanel"));
  EXPECT_EQ(verticalAfter, 0) << "the held key still pressed the gas under the result screen";
  EXPECT_TRUE(computerDrives);
  EXPECT_FALSE(race.world.Shown("RaceOverPanel")) << "a second panel over the result";
  EXPECT_FALSE(race.world.Get("Canvas/HouseInterstitial").ActiveSelf());
}

// The race camera starts behind the player's car (not in front of it, where the scene used to
// put it) and stays behind the car's nose while the car backs up.
TEST(RaceWindowTest, TheCameraStartsBehindTheCarAndStaysBehindWhileReversing) {
  if (!test::HasDisplay()) GTEST_SKIP() << "no DISPLAY";
  RaceWindow race(1);
  // How far the camera is ahead of the car's nose along its heading (negative: behind it).
  auto ahead = [&] {
    SceneObject& car = race.world.Get("PlayerCar");
    const Vector3 gap = race.world.Get("MainCamera").GetTransform().Position() - car.GetTransform().Position();
    const Vector3 forward = car.GetTransform().Forward();
    return gap.x * forward.x + gap.z * forward.z;
  };
  std::vector<float> seen;
  int go = 0;
  race.script->onFrame = [&](int frame) {
    if (!race.world.Find("PlayerCar") || !RaceManager::instance) return;
    if (seen.empty()) seen.push_back(ahead());  // the first frame drawn
    if (go == 0 && RaceManager::instance->CountTime()) {
      go = frame;
      PushKey(SDL_KEYDOWN, SDLK_DOWN);  // the brake pedal reverses from a standstill
    }
    if (go != 0 && frame == go + 180) {
      seen.push_back(ahead());
      seen.push_back(race.world.Get<platform::VehicleController>("PlayerCar").CurrentSpeed());
    }
  };
  ASSERT_TRUE(race.Run(960, 540, 460));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_LT(seen[0], -3) << "the first frame looks at the car from in front";
  EXPECT_LT(seen[2], -5) << "km/h: the car did not reverse";
  EXPECT_LT(seen[1], -3) << "the camera swung round in front of the reversing car";
}

// Escape pauses the race and a second Escape resumes it, as the Resume button does.
TEST(RaceWindowTest, EscapeTogglesThePause) {
  if (!test::HasDisplay()) GTEST_SKIP() << "no DISPLAY";
  RaceWindow race(1);
  bool pausedBetween = false;
  race.script->onFrame = [&](int frame) {
    if (frame == 30 || frame == 90) {
      PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
      PushKey(SDL_KEYUP, SDLK_ESCAPE);
    }
    if (frame == 80) pausedBetween = race.world.Shown("PausePanel") && race.world.Engine().Time().TimeScale() == 0;
  };
  ASSERT_TRUE(race.Run(960, 540, 150));
  EXPECT_TRUE(pausedBetween);
  EXPECT_FALSE(race.world.Shown("PausePanel"));
  EXPECT_TRUE(race.world.Shown("GameUI"));
  EXPECT_EQ(race.world.Engine().Time().TimeScale(), 1);
}

// A career race of one lap played to its end with the keyboard, in the window, by a simple driver
// of the test's own: every frame it reads where the player's car is and points it at the race's
// path two waypoints ahead with the arrow keys, the gas held from "GO!", braking into sharp
// bends, and R when the game offers a way back to the road. The result screen ends it.
TEST(RaceWindowTest, AKeyboardDriverFinishesACareerRace) {
  if (!test::HasDisplay()) GTEST_SKIP() << "no DISPLAY";
  RaceWindow race(1);
  race.world.store->SetInt("LAPS_KEY", 1);
  race.world.store->SetInt("CARREER_RACE_BOOL", 1);
  race.world.store->SetInt("REWARD_MONEY", 300);
  std::map<SDL_Keycode, bool> held;
  auto hold = [&](SDL_Keycode key, bool down) {
    if (held[key] == down) return;
    held[key] = down;
    PushKey(down ? SDL_KEYDOWN : SDL_KEYUP, key);
  };
  int next = 0, finishedAt = 0, resets = 0;
  race.script->onFrame = [&](int frame) {
    SceneObject* car = race.world.Find("PlayerCar");
    SceneObject* path = race.world.Find("AIPath");
    if (!car || !path || !RaceManager::instance) return;
    if (race.world.Shown("CareerRaceFinishedPanel")) {
      if (finishedAt == 0) finishedAt = frame;
      for (SDL_Keycode key : {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT}) hold(key, false);
      return;
    }
    if (!RaceManager::instance->CountTime()) return;  // feet off until "GO!"
    const std::size_t count = path->ChildCount();
    const Vector3 at = car->GetTransform().Position();
    auto point = [&](int i) { return path->Child(static_cast<std::size_t>(i) % count)->GetTransform().Position(); };
    auto near = [&](int i) { return Vector3::Distance(point(i), at); };
    for (int k = 1; k < 8; ++k)
      if (near(next + k) < near(next)) next = (next + k) % static_cast<int>(count);
    const Vector3 ahead = point(next + 2) - at, forward = car->GetTransform().Forward();
    float error = std::atan2(ahead.x, ahead.z) - std::atan2(forward.x, forward.z);
    while (error > 3.14159f) error -= 6.28318f;
    while (error < -3.14159f) error += 6.28318f;
    const float speed = race.world.Get<platform::VehicleController>("PlayerCar").CurrentSpeed();
    hold(SDLK_RIGHT, error > 0.06f);
    hold(SDLK_LEFT, error < -0.06f);
    const bool brake = std::fabs(error) > 0.35f && speed > 45;
    hold(SDLK_DOWN, brake);
    hold(SDLK_UP, !brake);
    if (race.world.Get("Canvas/GameUI/ResetButton").ActiveSelf() && frame % 30 == 0) {
      PushKey(SDL_KEYDOWN, SDLK_r);
      PushKey(SDL_KEYUP, SDLK_r);
      ++resets;
    }
  };
  ASSERT_TRUE(race.Run(960, 540, 60 * 75));
  ASSERT_GT(finishedAt, 0) << "the keyboard driver did not finish; " << resets << " resets asked";
  EXPECT_GT(race.world.Get<CircuitRace>("RaceManager").state.currentLap, 1);
  EXPECT_FALSE(race.world.Shown("RaceOverPanel"));
  EXPECT_GT(DataManager::Of(race.world.Engine()).Money() + DataManager::Of(race.world.Engine()).Store().GetInt("PENDING_PRIZE", 0), 0)
      << "no prize for the finish";
}

// A career race driven to its end (by the race's own AI at eight times the speed), in a window:
// the result screen and the offer to double the prize come up whole, their buttons apart, with
// the race screen out of sight behind them.
TEST(RaceWindowTest, TheResultScreenOfAFinishedRaceIsWholeInTheWindow) {
  if (!test::HasDisplay()) GTEST_SKIP() << "no DISPLAY";
  RaceWindow race(1);
  race.world.store->SetInt("LAPS_KEY", 1);
  race.world.store->SetInt("CARREER_RACE_BOOL", 1);
  race.world.store->SetInt("REWARD_MONEY", 300);
  bool finished = false;
  race.script->onFrame = [&](int frame) {
    if (!RaceManager::instance) return;
    platform::Engine& engine = race.world.Engine();
    if (frame == 2) {
      race.world.Get<Vehicle>("PlayerCar").EnableAI();
      engine.Time().SetTimeScale(8);
    }
    auto* circuit = RaceManager::instance->Object().GetBehaviour<CircuitRace>();
    if (!finished && circuit && circuit->state.raceComplete) {
      finished = true;
      engine.Time().SetTimeScale(1);
    }
  };
  ASSERT_TRUE(race.Run(960, 540, 600));
  ASSERT_TRUE(finished) << "the race did not end";
  ASSERT_TRUE(race.world.Shown("CareerRaceFinishedPanel"));
  ASSERT_TRUE(race.world.Shown("DoubleRewardPanel"));
  std::vector<std::string> names = {"CareerRaceFinishedPanel/MainMenuButton", "CareerRaceFinishedPanel/RetryButton",
                                    "CareerRaceFinishedPanel/ContinueButton",
                                    "CareerRaceFinishedPanel/PositionText",   "CareerRaceFinishedPanel/TimeText",
                                    "CareerRaceFinishedPanel/RewardText",     "DoubleRewardPanel/WatchButton",
                                    "DoubleRewardPanel/NoThanksButton",       "DoubleRewardPanel/Title"};
  // Continue comes only with a win, which the grid does not promise: where it would stand.
  race.world.Get("Canvas/CareerRaceFinishedPanel/ContinueButton").SetActive(true);
  std::vector<SceneObject*> elements;
  for (const auto& name : names) elements.push_back(race.world.Find("Canvas/" + name));
  for (const auto& problem : test::LayoutProblems(race.world.Engine(), elements, names)) ADD_FAILURE() << problem;
  for (const auto& problem : test::HiddenElementsInSight(race.world.Engine())) ADD_FAILURE() << problem;
}

// A window started on a race scene lays the scene out for its own size: the standings rows stand
// a nineteenth of the window's height apart, as the race lays them out for the screen it has.
TEST(RaceWindowTest, AWindowStartedOnARaceSceneIsLaidOutForItsSize) {
  if (!test::HasDisplay()) GTEST_SKIP() << "no DISPLAY";
  RaceWindow race(1);
  ASSERT_TRUE(race.Run(800, 600, 3));
  auto& rows = race.world.Get<PositionsPanel>("Canvas/GameUI/Positions").bars;
  ASSERT_EQ(rows.size(), 4u);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const float gap = rows[i - 1]->Object().GetRectTransform()->WorldPosition().y -
                      rows[i]->Object().GetRectTransform()->WorldPosition().y;
    EXPECT_NEAR(gap, 600.0f / 19.0f, 0.01f) << "row " << i;
  }
}

// A window resized during the race, and F11 to full screen, refits the race camera's 16:9
// picture at every new size instead of keeping the first size's crop.
TEST(RaceWindowTest, AResizedWindowRefitsThePicture) {
  if (!test::HasDisplay()) GTEST_SKIP() << "no DISPLAY";
  RaceWindow race(1);
  std::vector<platform::ViewportRect> seen;
  auto camera = [&]() -> const platform::Camera& { return race.world.Get<platform::Camera>("MainCamera"); };
  race.script->onFrame = [&](int frame) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window || !race.world.Find("MainCamera")) return;
    if (frame == 20) SDL_SetWindowSize(window, 1024, 768);  // 4:3: bars above and below
    if (frame == 60) seen.push_back(camera().Rect());
    if (frame == 70) {
      PushKey(SDL_KEYDOWN, SDLK_F11);  // the whole 1280x720 screen: 16:9 again
      PushKey(SDL_KEYUP, SDLK_F11);
    }
    if (frame == 120) seen.push_back(camera().Rect());
  };
  ASSERT_TRUE(race.Run(960, 540, 121));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NEAR(seen[0].width, 1, 1e-3f);
  EXPECT_NEAR(seen[0].height, 0.75f, 0.01f) << "the 4:3 window kept the 16:9 window's crop";
  EXPECT_NEAR(seen[1].width, 1, 1e-3f);
  EXPECT_NEAR(seen[1].height, 1, 0.01f) << "full screen kept the 4:3 crop";
}

// In portrait the standings stand a row's height apart at the top of the left side, not a
// nineteenth of the tall screen apart down the whole of it.
TEST(RaceWindowTest, InPortraitTheStandingsRowsStandTogether) {
  if (!test::HasDisplay()) GTEST_SKIP() << "no DISPLAY";
  RaceWindow race(1);
  ASSERT_TRUE(race.Run(540, 960, 3));
  auto& rows = race.world.Get<PositionsPanel>("Canvas/GameUI/Positions").bars;
  ASSERT_EQ(rows.size(), 4u);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const test::ScreenBox above = test::DrawnBox(rows[i - 1]->Object()), box = test::DrawnBox(rows[i]->Object());
    const float gap = above.min.y - box.min.y, height = box.max.y - box.min.y;
    EXPECT_GE(gap, height) << "row " << i << " overlaps the one above";
    EXPECT_LT(gap, height * 1.5f) << "row " << i << " stands apart from the one above";
  }
  EXPECT_GT(test::DrawnBox(rows.back()->Object()).min.y, 960 * 0.6f) << "the list runs down the screen";
}

// A race frame held still, drawn on each of the race's presets and again with no shadow of any
// kind: Medium and High darken a good part of the picture with real shadows (the cars', the
// scenery's), Low only the soft blobs under the cars.
TEST(RaceWindowTest, TheRacesShadowsFollowThePreset) {
  if (!test::HasDisplay()) GTEST_SKIP() << "no DISPLAY";
  auto darkened = [](const platform::Screenshot& plain, const platform::Screenshot& shot) {
    int count = 0;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) {
        const std::uint32_t a = plain.PixelAt(x, y), b = shot.PixelAt(x, y);
        const int ga = static_cast<int>((a >> 16) & 0xFF), gb = static_cast<int>((b >> 16) & 0xFF);
        const int ra = static_cast<int>(a >> 24), rb = static_cast<int>(b >> 24);
        count += gb * 100 < ga * 85 && rb * 100 < ra * 90;
      }
    return count;
  };
  RaceWindow race(1);
  // The canyon's walls and rocks shadow the grid as the camera sees it, behind the player's car.
  race.scene = "Race_Canyon";
  // The grid, the countdown under way, then the clock stops: every later window draws this frame.
  race.script->onFrame = [&](int frame) {
    if (frame == 90) race.world.Engine().Time().SetTimeScale(0);
  };
  ASSERT_TRUE(race.Run(640, 360, 92));
  race.scene.clear();  // the next windows go on with the race as it stands
  race.script->onFrame = nullptr;
  // The picture alone: the race screen's displays cover parts of it alike with and without shadows.
  race.world.Get("Canvas/GameUI").SetActive(false);
  const Settings& presets = race.world.Get<Settings>("Settings");
  platform::RenderQuality& quality = platform::RenderQuality::Of(race.world.Engine());
  auto blobs = race.world.Engine().FindBehaviours<platform::BlobShadow>();
  ASSERT_FALSE(blobs.empty());
  struct Preset {
    const platform::RenderQualityProfile* profile;
    bool realShadows;
  } cases[] = {{&presets.lowGraphics, false}, {&presets.mediumGraphics, true}, {&presets.highGraphics, true}};
  const int frame = 640 * 360;
  int lowShadowed = 0;
  for (const Preset& c : cases) {
    SCOPED_TRACE(c.profile->name);
    for (auto* blob : blobs) blob->SetEnabled(true);
    quality.SetActive(*c.profile);
    const auto shot = race.Run(640, 360, 2);
    platform::RenderQualityProfile none = *c.profile;
    none.shadows = false;
    quality.SetActive(none);
    for (auto* blob : blobs) blob->SetEnabled(false);
    const auto plain = race.Run(640, 360, 2);
    ASSERT_TRUE(shot && plain);
    const int shadowed = darkened(*plain, *shot);
    if (c.realShadows) {
      EXPECT_GT(shadowed, frame / 50) << "too few shadow pixels";
      EXPECT_GT(shadowed, lowShadowed * 3) << "shadows no bigger than the blobs";
    } else {
      EXPECT_GT(shadowed, frame / 1000) << "no blob under the cars";
      EXPECT_LT(shadowed, frame / 50) << "more than blobs on Low";
      lowShadowed = shadowed;
    }
    if (c.profile == &presets.highGraphics) {
      EXPECT_TRUE(race.Run(640, 360, 2)->rgba == plain->rgba) << "the frame still moves";
    }
  }
}

// Each circuit has a look of its own: the colours that cover most of its first frame (sky,
// ground and scenery, in coarse bins) are not another circuit's.
TEST(RaceWindowTest, EachTrackIsDrawnInColoursOfItsOwn) {
  if (!test::HasDisplay()) GTEST_SKIP() << "no DISPLAY";
  std::vector<std::set<int>> dominant;
  std::vector<std::array<double, 3>> means;
  for (const char* scene : {"Race_Harbour", "Race_Canyon", "Race_Forest"}) {
    SCOPED_TRACE(scene);
    RaceWindow race(1);
    race.scene = scene;
    const auto shot = race.Run(640, 360, 30);
    ASSERT_TRUE(shot);
    std::map<int, int> bins;
    std::array<double, 3> mean{};
    // The upper two thirds: the road and the player's car below are alike everywhere.
    for (int y = 0; y < shot->height * 2 / 3; ++y)
      for (int x = 0; x < shot->width; ++x) {
        const std::uint32_t p = shot->PixelAt(x, y);
        const int r = static_cast<int>(p >> 24), g = static_cast<int>((p >> 16) & 0xFF), b = static_cast<int>((p >> 8) & 0xFF);
        ++bins[(r / 64) * 16 + (g / 64) * 4 + b / 64];
        mean[0] += r, mean[1] += g, mean[2] += b;
      }
    std::vector<std::pair<int, int>> ranked;
    for (auto [bin, count] : bins) ranked.push_back({count, bin});
    std::sort(ranked.rbegin(), ranked.rend());
    std::set<int> top;
    for (std::size_t i = 0; i < 3 && i < ranked.size(); ++i) top.insert(ranked[i].second);
    dominant.push_back(top);
    for (double& m : mean) m /= shot->width * (shot->height * 2 / 3);
    means.push_back(mean);
  }
  for (std::size_t i = 0; i < dominant.size(); ++i)
    for (std::size_t j = i + 1; j < dominant.size(); ++j) {
      EXPECT_NE(dominant[i], dominant[j]) << "tracks " << i << " and " << j;
      double apart = 0;
      for (int c = 0; c < 3; ++c) apart = std::max(apart, std::abs(means[i][c] - means[j][c]));
      EXPECT_GT(apart, 15) << "tracks " << i << " and " << j << " have the same average colour";
    }
}

}  // namespace
}  // namespace ragdash
