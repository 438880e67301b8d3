#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/Catalogue.h"
#include "data/DataManager.h"
#include "frontend/CarShowroomManager.h"
#include "frontend/CarStatBars.h"
#include "frontend/ShowroomCarStats.h"
#include "frontend/CareerPanel.h"
#include "frontend/RagdollShowroomManager.h"
#include "frontend/StartQuickRace.h"
#include "platform/core/scene/RectTransform.h"
#include "platform/physics/AiDriver.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WaypointContainer.h"
#include "platform/scenefile/SceneFiles.h"
#include "platform/window/MeshRenderer.h"
#include "platform/ui/TextLabel.h"
#include "race/CarTuning.h"
#include "race/Globals.h"
#include "race/GroundCollision.h"
#include "race/PlayerCar.h"
#include "race/PlayerRagdoll.h"
#include "race/PositionSystem.h"
#include "race/PositionWaypoint.h"
#include "race/RaceField.h"
#include "race/RaceManager.h"
#include "race/Ragdoll.h"
#include "race/Vehicle.h"
#include "support/GameWorld.h"
#include "ui/UIButton.h"
#include "ui/UIElement.h"

namespace ragdash {
namespace {

using platform::SceneObject;

const std::string kAssets = RAGDASH_SOURCE_DIR "/assets";
const Catalogue& TheCatalogue() {
  static const Catalogue catalogue = [] {
    Catalogue c;
    if (std::string error = Catalogue::Read(kAssets, c); !error.empty()) throw std::runtime_error(error);
    return c;
  }();
  return catalogue;
}
// Every track of the catalogue is a race scene.
const std::vector<std::string> kRaceScenes = [] {
  std::vector<std::string> scenes;
  for (const auto& track : TheCatalogue().tracks) scenes.push_back(track.scene);
  return scenes;
}();
bool PointToPoint(const std::string& scene) {
  for (const auto& track : TheCatalogue().tracks)
    if (track.scene == scene) return track.pointToPoint;
  return false;
}
std::vector<std::string> CarNames() {
  std::vector<std::string> names;
  for (const auto& car : TheCatalogue().cars) names.push_back(car.name);
  return names;
}
std::vector<std::string> DriverNames() {
  std::vector<std::string> names;
  for (const auto& driver : TheCatalogue().drivers) names.push_back(driver.name);
  return names;
}
// The element names the race scene's code shows and hides.
const std::vector<std::string> kRaceElements = {"GameUI",       "PausePanel",        "RaceOverPanel",
                                                "CareerRaceFinishedPanel", "QuickRaceFinishedPanel",
                                                "DoubleRewardPanel", "SelectControlsPanel", "LoadingPanel"};

platform::Color ColorOf(SceneObject& object, const std::string& path) {
  SceneObject* part = object.Find(path);
  if (!part || !part->GetBehaviour<platform::MeshRenderer>())
    throw std::runtime_error(object.Name() + " has no shape at " + path);
  return part->GetBehaviour<platform::MeshRenderer>()->Color();
}

// What the race scenes must match in the menu: the races that use them and the showrooms' order.
struct MenuFacts {
  std::vector<RaceInfo> races;
  std::vector<platform::Color> carColors;     // the showroom cars' paint, in showroom order
  std::vector<platform::Color> driverColors;  // the showroom drivers' torso, in showroom order
  std::vector<std::vector<std::string>> driverOutlines;  // the showroom drivers' look parts, in order
};

// A look's parts as "name mesh size position", so two looks compare in outline, not in colour.
std::vector<std::string> OutlineOf(const SceneObject& look) {
  std::vector<std::string> parts;
  for (SceneObject* part : look.Children()) {
    const auto* shape = part->GetBehaviour<platform::MeshRenderer>();
    if (!shape) continue;
    const platform::Vector3 size = shape->Size(), at = part->GetTransform().LocalPosition();
    char text[160];
    std::snprintf(text, sizeof text, "%s %d %.2f %.2f %.2f at %.2f %.2f %.2f", part->Name().c_str(),
                  static_cast<int>(shape->Mesh()), size.x, size.y, size.z, at.x, at.y, at.z);
    parts.push_back(text);
  }
  std::sort(parts.begin(), parts.end());
  return parts;
}

MenuFacts ReadMenu(test::GameWorld& world) {
  world.Load("Menu");
  MenuFacts facts;
  facts.races = world.Engine().FindBehaviours<CareerPanel>(true).front()->races;
  facts.races.push_back(world.Get<StartQuickRace>("Canvas/MainMenu/QuickRaceButton").raceInfo);
  for (const auto& car : CarShowroomManager::instance->carModels) facts.carColors.push_back(ColorOf(*car, "Body/Shell"));
  for (const auto& driver : RagdollShowroomManager::instance->ragdollModels) {
    facts.driverColors.push_back(ColorOf(*driver, "Look/Torso"));
    SceneObject* look = driver->Find("Look");
    facts.driverOutlines.push_back(look ? OutlineOf(*look) : std::vector<std::string>{});
  }
  return facts;
}

TEST(RaceScenesTest, EverySceneFileLoadsWithoutAProblem) {
  test::GameWorld world;  // registers the types and the asset folders
  EXPECT_EQ(platform::SceneFiles::CheckDirectory(kAssets + "/scenes", kAssets), std::vector<std::string>{});
}

// The contracts the race code relies on in each race scene's data.
TEST(RaceScenesTest, EachRaceSceneHoldsWhatTheRaceCodeAndTheMenuExpectOfIt) {
  test::GameWorld world;
  const MenuFacts menu = ReadMenu(world);
  for (const std::string& sceneName : kRaceScenes) {
    SCOPED_TRACE(sceneName);
    world.Load(sceneName);
    ASSERT_TRUE(world.harness.Log().Errors().empty()) << world.harness.Log().Errors().front();
    platform::Engine& engine = world.Engine();

    // Every screen the code names: the race screen on the screen, the others waiting off it.
    for (const std::string& name : kRaceElements) {
      UIElement* element = world.Element(name);
      ASSERT_NE(element, nullptr) << name << " is not registered with the UI manager";
      const platform::RectTransform* rect = element->Object().GetRectTransform();
      ASSERT_NE(rect, nullptr) << name;
      if (name == "GameUI") {
        EXPECT_FALSE(element->isHidden);
        EXPECT_LT(rect->ScreenMin().x, 1.0f);
      } else if (name != "SelectControlsPanel") {  // the first race asks for the controls at once
        EXPECT_TRUE(element->isHidden) << name;
        EXPECT_GE(rect->ScreenMin().x, engine.ScreenWidth()) << name << " waits off to the right";
      }
    }
    for (UIButton* button : engine.FindBehaviours<UIButton>(true))
      for (const std::string& name : {button->elementToShow, button->elementToHide})
        if (!name.empty()) {
          EXPECT_NE(world.Element(name), nullptr) << button->Object().Name() << " names " << name;
        }

    // Opponents: enough for every race of the scene, inactive, computer-driven, named apart.
    RaceManager& manager = *RaceManager::instance;
    for (const RaceInfo& race : menu.races)
      if (race.sceneName == sceneName) {
        EXPECT_LE(race.opponentsCount, static_cast<int>(manager.opponents.size())) << race.name;
      }
    Globals& globals = *Globals::instance;
    auto* path = globals.waypointsContainer->GetBehaviour<platform::WaypointContainer>();
    ASSERT_NE(path, nullptr);
    EXPECT_GE(path->Points().size(), 8u);
    const std::string player = DataManager::Of(world.Engine()).PlayerName();
    std::set<std::string> names{player};
    for (const auto& opponent : manager.opponents) {
      ASSERT_TRUE(opponent);
      EXPECT_FALSE(opponent->ActiveSelf()) << opponent->Name();
      Vehicle* car = opponent->GetBehaviour<Vehicle>();
      ASSERT_NE(car, nullptr) << opponent->Name();
      EXPECT_TRUE(car->isAI) << opponent->Name();
      EXPECT_TRUE(names.insert(car->name).second) << car->name << " is not a name of its own";
      auto* ai = opponent->GetBehaviour<platform::AiDriver>();
      ASSERT_NE(ai, nullptr) << opponent->Name();
      EXPECT_EQ(ai->Waypoints(), path) << opponent->Name();
    }

    // The player's car: the player's name, a body per showroom car in the showroom's paint.
    SceneObject& playerCar = *globals.playerTransform;
    ASSERT_NE(playerCar.GetBehaviour<Vehicle>(), nullptr);
    EXPECT_EQ(playerCar.GetBehaviour<Vehicle>()->name, player);
    EXPECT_FALSE(playerCar.GetBehaviour<Vehicle>()->isAI);
    const auto& bodies = playerCar.GetBehaviour<PlayerCar>()->carDesign;
    ASSERT_EQ(bodies.size(), menu.carColors.size());
    for (std::size_t i = 0; i < bodies.size(); ++i)
      EXPECT_EQ(ColorOf(*bodies[i], "Shell"), menu.carColors[i]) << "car body " << i;

    // Drivers: the player's looks in the driver showroom's order; every body part on layer 10.
    SceneObject* driver = globals.playerRagdollTemplate->Instantiate(engine.ActiveScene(), nullptr);
    const auto& looks = driver->GetBehaviour<PlayerRagdoll>()->ragdollDesigns;
    ASSERT_EQ(looks.size(), menu.driverColors.size());
    for (std::size_t i = 0; i < looks.size(); ++i)
    {
      EXPECT_EQ(ColorOf(*looks[i], "Torso"), menu.driverColors[i]) << "driver look " << i;
      // The driver standing in the showroom wears the very parts the race's driver does.
      EXPECT_EQ(OutlineOf(*looks[i]), menu.driverOutlines[i]) << "driver look " << looks[i]->Name();
      EXPECT_GE(menu.driverOutlines[i].size(), 4u) << "driver look " << looks[i]->Name();
    }
    ASSERT_FALSE(globals.ragdollTemplates.empty());
    std::vector<SceneObject*> drivers{driver};
    for (const auto& opponentDriver : globals.ragdollTemplates)
      drivers.push_back(opponentDriver->Instantiate(engine.ActiveScene(), nullptr));
    for (SceneObject* d : drivers) {
      ASSERT_NE(d->GetBehaviour<Ragdoll>(), nullptr) << d->Name();
      EXPECT_TRUE(d->GetBehaviour<Ragdoll>()->hips) << d->Name();
      EXPECT_TRUE(d->GetBehaviour<Ragdoll>()->seatAttachment) << d->Name();
      for (platform::Collider* part : d->GetBehavioursInChildren<platform::Collider>(true))
        EXPECT_EQ(part->Object().Layer(), GroundCollision::kRagdollLayer) << d->Name() << "/" << part->Object().Name();
      d->Destroy();
    }

    // Road markings: paint a car drives over, so nothing in them collides, and each lies on the
    // road's top under it, flat or on a slope, within a few centimetres of it (lower would sink
    // into the road).
    SceneObject& markings = world.Get("Track/Markings");
    ASSERT_GE(markings.ChildCount(), 4u);
    platform::PhysicsWorld& physics = *platform::PhysicsWorld::Of(world.Engine());
    for (SceneObject* mark : markings.Children()) {
      EXPECT_TRUE(mark->GetBehavioursInChildren<platform::Collider>(true).empty()) << mark->Name();
      const auto* paint = mark->GetBehaviour<platform::MeshRenderer>();
      ASSERT_NE(paint, nullptr) << mark->Name();
      const platform::Vector3 at = mark->GetTransform().Position();
      const auto road = physics.Raycast(at + platform::Vector3(0, 5, 0), platform::Vector3(0, -1, 0), 10);
      ASSERT_TRUE(road.has_value()) << mark->Name() << " has no road under it";
      ASSERT_NE(road->collider->Object().Parent(), nullptr);
      EXPECT_EQ(road->collider->Object().Parent()->Name(), "Road") << mark->Name() << " lies on " << road->collider->Object().Name();
      const float bottom = at.y - paint->Size().y / 2;
      EXPECT_GE(bottom, road->point.y - 0.01f) << mark->Name();
      EXPECT_LT(bottom, road->point.y + 0.05f) << mark->Name();
    }

    // Checkpoints close the lap just behind the grid; checkpoint 0 lies ahead of it.
    const auto& checkpoints = PositionSystem::instance->positionWaypoints;
    ASSERT_GE(checkpoints.size(), 3u);
    for (const auto& checkpoint : checkpoints) {
      auto* trigger = checkpoint->Object().GetBehaviour<platform::Collider>();
      ASSERT_NE(trigger, nullptr) << checkpoint->Object().Name();
      EXPECT_TRUE(trigger->IsTrigger()) << checkpoint->Object().Name();
    }
    auto* field = RaceManager::instance->Object().GetBehaviour<RaceField>();
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(field->gridSlots.size(), manager.opponents.size() + 1) << "a slot for every opponent and the player";
    ASSERT_TRUE(field->gridSlots.front());
    const platform::Vector3 start = field->gridSlots.front()->GetTransform().Position();  // the pole
    const platform::Vector3 ahead = field->gridSlots.front()->GetTransform().Forward();
    for (const auto& slot : field->gridSlots)
      EXPECT_GT(platform::Vector3::Dot(checkpoints.front()->GetTransform().Position() - slot->GetTransform().Position(), ahead), 0)
          << slot->Name() << " stands behind checkpoint 0";
    if (PointToPoint(sceneName)) {
      // A road's last checkpoint is its finish line, far from the start.
      EXPECT_LT(platform::Vector3::Distance(checkpoints.back()->GetTransform().Position(),
                                            world.Get("Track/FinishLine").GetTransform().Position()),
                1.0f);
      EXPECT_GT(platform::Vector3::Distance(checkpoints.back()->GetTransform().Position(), start), 200.0f);
    } else {
      EXPECT_LT(platform::Vector3::Dot(checkpoints.back()->GetTransform().Position() - start, ahead), 0);
      EXPECT_LT(platform::Vector3::Distance(checkpoints.back()->GetTransform().Position(), start), 10.0f);
    }
    // Two abreast: each row's cars side by side, far enough apart not to touch.
    for (std::size_t k = 0; k + 1 < field->gridSlots.size(); k += 2) {
      const platform::Vector3 a = field->gridSlots[k]->GetTransform().Position();
      const platform::Vector3 b = field->gridSlots[k + 1]->GetTransform().Position();
      const platform::Vector3 across = platform::Vector3::Cross(platform::Vector3::Up(), ahead);
      EXPECT_GT(std::fabs(platform::Vector3::Dot(b - a, across)), 4.0f) << "row " << k / 2;
    }

    // Checkpoints, slow-down zones and the ground find a car at the root of what touches them.
    for (platform::Collider* collider : engine.FindBehaviours<platform::Collider>(true)) {
      SceneObject& object = collider->Object();
      if (object.Tag() == "Vehicle") {
        EXPECT_NE(object.Root()->GetBehaviour<Vehicle>(), nullptr) << object.Name() << " is tagged Vehicle";
      }
      if (object.Tag() == "AIVehicle") {
        EXPECT_NE(object.Root()->GetBehaviour<platform::AiDriver>(), nullptr) << object.Name() << " is tagged AIVehicle";
      }
    }
    auto grounds = engine.FindBehaviours<GroundCollision>(true);
    ASSERT_FALSE(grounds.empty());
    for (GroundCollision* ground : grounds) {
      EXPECT_TRUE(ground->raceOverPanel) << ground->Object().Name();
      auto* trigger = ground->Object().GetBehaviour<platform::Collider>();
      ASSERT_NE(trigger, nullptr);
      EXPECT_TRUE(trigger->IsTrigger());
      EXPECT_NE(ground->Object().Layer(), GroundCollision::kRagdollLayer);
    }
  }
}

// Each showroom names the model on its stage, the name following the browsing both ways, and
// opening it again names the stored choice.
TEST(RaceScenesTest, TheShowroomsNameTheShownCarAndDriver) {
  test::GameWorld world;
  world.Load("Menu");
  world.harness.Step();
  struct Case {
    const char* label;
    std::function<void()> open, next, previous;
    std::vector<std::string> names;
  };
  CarShowroomManager& cars = *CarShowroomManager::instance;
  RagdollShowroomManager& drivers = *RagdollShowroomManager::instance;
  const std::vector<Case> cases = {
      {"Canvas/CarSelectionPanel/ModelName", [&] { cars.StartShowroom(); }, [&] { cars.NextCar(); },
       [&] { cars.PreviousCar(); }, CarNames()},
      {"Canvas/RagdollSelectionPanel/ModelName", [&] { drivers.StartShowroom(); }, [&] { drivers.NextCar(); },
       [&] { drivers.PreviousCar(); }, DriverNames()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto& label = world.Get<platform::TextLabel>(c.label);
    c.open();
    world.harness.Step();
    EXPECT_EQ(label.Text(), c.names[0]);
    for (std::size_t i = 1; i < c.names.size(); ++i) {
      c.next();
      EXPECT_EQ(label.Text(), c.names[i]);
    }
    c.next();  // past the last: stays
    EXPECT_EQ(label.Text(), c.names.back());
    c.previous();
    EXPECT_EQ(label.Text(), c.names[c.names.size() - 2]);
  }
  // The stored choice is what a reopened showroom names.
  DataManager::Of(world.Engine()).SetCurrentCarIndex(1);
  cars.StartShowroom();
  EXPECT_EQ(world.Get<platform::TextLabel>("Canvas/CarSelectionPanel/ModelName").Text(), CarNames()[1]);
}

// Each showroom, opened and left by its buttons, stands its model on the stage in place of the
// menu's turning circuit, and leaving it brings the circuit back.
TEST(RaceScenesTest, TheShowroomsStandOnAStageOfTheirOwn) {
  test::GameWorld world;
  world.Load("Menu");
  world.harness.StepSeconds(1.0);  // the first run's graphics choice slides in
  world.Tap("Canvas/SelectGraphicsPanel/MediumButton");
  platform::SceneObject& stage = world.Get("ShowroomStage");
  platform::SceneObject& circuit = world.Get("MenuBackdrop");
  EXPECT_FALSE(stage.ActiveSelf());
  EXPECT_TRUE(circuit.ActiveSelf());
  for (const char* showroom : {"Cars", "Drivers"}) {
    SCOPED_TRACE(showroom);
    world.Tap(std::string("Canvas/MainMenu/") + showroom + "Button", 1.5);
    EXPECT_TRUE(stage.ActiveInHierarchy());
    EXPECT_FALSE(circuit.ActiveInHierarchy());
    const std::string panel = std::string("Canvas/") + (showroom == std::string("Cars") ? "Car" : "Ragdoll") + "SelectionPanel";
    world.Tap(panel + "/BackButton", 1.5);
    EXPECT_FALSE(stage.ActiveInHierarchy());
    EXPECT_TRUE(circuit.ActiveInHierarchy());
    EXPECT_TRUE(world.Shown("MainMenu"));
  }
}

// The car showroom's bars show the displayed car's ratings, and the ratings rank the cars as the
// race drives them: more torque per tonne accelerates harder, more grip handles better, less
// weight brakes shorter; the dearer the car, the more torque per tonne and the higher its top speed.
TEST(RaceScenesTest, TheShowroomsRatingsShowAsBarsAndRankTheCarsAsTheRaceTunesThem) {
  test::GameWorld world;
  world.Load("Menu");
  CarShowroomManager& showroom = *CarShowroomManager::instance;
  CarStatBars& bars = world.Get<CarStatBars>("Canvas/CarSelectionPanel/Stats");
  ASSERT_EQ(bars.fills.size(), 4u);
  showroom.StartShowroom();
  struct Ratings {
    float acceleration, handling, brakes, stability;
    int price;
  };
  std::vector<Ratings> ratings;
  for (std::size_t car = 0; car < showroom.carModels.size(); ++car) {
    world.harness.Step();
    const ShowroomCarStats& shown = *showroom.carModels[showroom.currentCar]->GetBehaviour<ShowroomCarStats>();
    ASSERT_EQ(showroom.currentCar, static_cast<int>(car));
    const float expected[] = {shown.acceleration, shown.handling, shown.brakes, shown.stability};
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(bars.fills[i]->GetRectTransform()->Size().x, bars.fullWidth * expected[i], 0.5f) << "car " << car << " bar " << i;
    ratings.push_back({shown.acceleration, shown.handling, shown.brakes, shown.stability, shown.price});
    showroom.NextCar();
  }

  world.Load("Race_Harbour");
  const auto& bodies = Globals::instance->playerTransform->GetBehaviour<PlayerCar>()->carDesign;
  ASSERT_EQ(bodies.size(), ratings.size());
  std::vector<const CarTuning*> cars;
  for (const auto& body : bodies) {
    ASSERT_NE(body->GetBehaviour<CarTuning>(), nullptr) << body->Name();
    cars.push_back(body->GetBehaviour<CarTuning>());
  }
  auto tuning = [&](std::size_t i) -> const CarTuning& { return *cars[i]; };
  for (std::size_t a = 0; a < cars.size(); ++a)
    for (std::size_t b = 0; b < cars.size(); ++b) {
      if (a == b) continue;
      const std::string pair = bodies[a]->Name() + " against " + bodies[b]->Name();
      if (tuning(a).engineTorque / tuning(a).mass > tuning(b).engineTorque / tuning(b).mass) {
        EXPECT_GT(ratings[a].acceleration, ratings[b].acceleration) << pair;
      }
      if (tuning(a).tyreGrip > tuning(b).tyreGrip) {
        EXPECT_GT(ratings[a].handling, ratings[b].handling) << pair;
      }
      if (tuning(a).mass < tuning(b).mass) {
        EXPECT_GT(ratings[a].brakes, ratings[b].brakes) << pair;
      }
      if (ratings[a].price > ratings[b].price) {
        EXPECT_GT(tuning(a).maxSpeed, tuning(b).maxSpeed) << pair;
        EXPECT_GT(tuning(a).engineTorque / tuning(a).mass, tuning(b).engineTorque / tuning(b).mass) << pair;
      }
    }
}

}  // namespace
}  // namespace ragdash
