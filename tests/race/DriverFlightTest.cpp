#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/FrameTime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/VehicleInputSource.h"
#include "race/Globals.h"
#include "race/GroundCollision.h"
#include "race/Ragdoll.h"
#include "race/Vehicle.h"
#include "support/GameWorld.h"
#include "support/RaceCarScene.h"

namespace ragdash {
namespace {

using platform::Quaternion;
using platform::SceneObject;
using platform::Vector3;

constexpr float kToDegrees = 57.2957795f;

// A part's turn against the part it hangs from, from the middle of its range (the seated pose,
// the template's, turned by a ball's cone centre), split into the swing of the joint's axis and
// the twist about it; a hinge's bend is its twist.
struct JointAngles {
  float swing = 0, twist = 0;
};

JointAngles Measure(const platform::Joint& joint) {
  const Quaternion centre =
      joint.Kind() == platform::JointKind::Ball ? joint.ConeCentre() : Quaternion::Identity();
  const Quaternion turn = centre.Inverse() * joint.ConnectedBody()->GetTransform().Rotation().Inverse() *
                          joint.GetTransform().Rotation();
  const Vector3 axis = joint.Axis().Normalized();
  float twist = 2 * std::atan2(Vector3::Dot({turn.x, turn.y, turn.z}, axis), turn.w) * kToDegrees;
  if (twist > 180) twist -= 360;
  if (twist < -180) twist += 360;
  const float swing = std::acos(std::clamp(Vector3::Dot(axis, turn * axis), -1.0f, 1.0f)) * kToDegrees;
  return {swing, twist};
}

// How far a thigh is bent at the hip: 0 straight down from the hips, 90 straight ahead as seated.
float HipFlexion(const SceneObject& thigh) {
  const auto* joint = thigh.GetBehaviour<platform::Joint>();
  const Vector3 along = joint->ConnectedBody()->GetTransform().Rotation().Inverse() *
                        (thigh.GetTransform().Rotation() * joint->Axis().Normalized());
  return std::acos(std::clamp(-along.y, -1.0f, 1.0f)) * kToDegrees;
}

// What the game's own scenes give a driver: the drivers' templates and the grass's and the road's
// surfaces, read from a race scene.
struct GameDrivers {
  platform::TemplateRef player;
  std::vector<platform::TemplateRef> opponents;
  float grassFriction = 0, grassRolling = 0, roadFriction = 0, roadRolling = 0;
};

GameDrivers ReadGame() {
  test::GameWorld world;
  world.StartRace("Quick", "Race_Harbour");
  GameDrivers game;
  game.player = Globals::instance->playerRagdollTemplate;
  game.opponents = Globals::instance->ragdollTemplates;
  auto& grass = world.Get<platform::BoxCollider>("Track/Ground");
  auto& road = world.Get<platform::BoxCollider>("Track/Road/Road00_00");
  game.grassFriction = grass.Friction();
  game.grassRolling = grass.RollingFriction();
  game.roadFriction = road.Friction();
  game.roadRolling = road.RollingFriction();
  return game;
}

// A straight run at full throttle on a flat slab into a barrier, on real Bullet, one physics step
// a frame; the driver is the game's own.
struct Throw {
  const char* what;
  float start;         // where the car starts, the barrier at z = 45
  float barrierYaw;    // degrees
  bool opponent;       // an opponent's car, its AI driving straight at the barrier
  float barrierHeight = 1;
  float rampLength = 0;  // a ramp up to the barrier's foot lifts the car into it
  bool mayStayOnTheCar = false;  // into a tall wall the driver may end up lying on the bonnet
};

class ThrownDriver {
 public:
  ThrownDriver(const GameDrivers& game, const Throw& t, float friction = 0.5f, float rolling = 0)
      : h(platform::FrameTime::kFixedDeltaTime) {
    platform::PhysicsWorld::Install(h.Engine());
    h.Engine().SetService<platform::VehicleInputSource>(
        std::make_shared<platform::VehicleInputSource>([opponent = t.opponent] {
          return platform::VehicleInput{opponent ? 0.0f : 1.0f, 0, 0};
        }));
    SceneObject* slab = h.CreateObject("Ground");
    slab->GetTransform().SetPosition({0, -0.5f, 0});
    auto* box = slab->AddBehaviour<platform::BoxCollider>();
    box->SetSize({600, 1, 600});
    box->SetFriction(friction, rolling);
    scene = std::make_unique<test::RaceCarScene>(h, std::vector<Vector3>{{0, 0, 250}, {0, 0, 260}});
    scene->globals->playerRagdollTemplate = game.player;
    scene->globals->ragdollTemplates = game.opponents;
    ground = scene->AddGround("GroundTrigger", {0, 0.1f, 0}, {600, 0.2f, 600})->GetBehaviour<GroundCollision>();
    scene->SetAiPath({{0, 0, t.start}, {0, 0, 100}, {0, 0, 200}});
    SceneObject* barrier = h.CreateObject("Barrier");
    barrier->GetTransform().SetPosition({0, t.barrierHeight / 2, 45});
    barrier->GetTransform().SetEulerAngles({0, t.barrierYaw, 0});
    barrier->AddBehaviour<platform::BoxCollider>()->SetSize({20, t.barrierHeight, 0.5f});
    if (t.rampLength > 0) {
      // A wedge: a slab tilted up towards the barrier, its top edge a metre up at z = 44.
      SceneObject* ramp = h.CreateObject("Ramp");
      const float pitch = 12;
      const float a = pitch / kToDegrees;
      ramp->GetTransform().SetEulerAngles({-pitch, 0, 0});
      const Vector3 topEdge{0, std::sin(a) * t.rampLength, 44};
      const Vector3 down{0, -std::sin(a), -std::cos(a)};  // along the top face away from the edge
      const Vector3 in{0, -std::cos(a), std::sin(a)};      // into the slab from its top face
      ramp->GetTransform().SetPosition(topEdge + down * (t.rampLength / 2) + in * 0.5f);
      ramp->AddBehaviour<platform::BoxCollider>()->SetSize({8, 1, t.rampLength});
    }
    if (t.opponent) scene->AddCar("Player", false, {25, 0, 40});  // standing by, watching
    car = scene->AddCar(t.opponent ? "Rival" : "Player", t.opponent, {0, 0, t.start});
    h.Step();
    driver = car->ragdoll.Get();
  }
  bool ThrowOut() {
    for (int step = 0; step < 60 * 50 && !driver->seatAttachment->IsBroken(); ++step) h.Step();
    return driver->seatAttachment->IsBroken();
  }
  std::vector<platform::Joint*> LimbJoints() const {
    std::vector<platform::Joint*> joints;
    for (platform::Joint* j : driver->Object().GetBehavioursInChildren<platform::Joint>(true))
      if (j != driver->seatAttachment.Get()) joints.push_back(j);
    return joints;
  }
  std::vector<platform::RigidBody*> Parts() const {
    return driver->Object().GetBehavioursInChildren<platform::RigidBody>(true);
  }
  Vector3 Hips() const { return driver->hips->GetTransform().Position(); }

  test::EngineHarness h;
  std::unique_ptr<test::RaceCarScene> scene;
  GroundCollision* ground = nullptr;
  Vehicle* car = nullptr;
  Ragdoll* driver = nullptr;
};

// A thrown driver is watched for 4 s from the throw: the race-over panel comes 4 s after the
// player's driver first touches the ground, and a driver lying there is put back 5 s on.
constexpr int kWatchedSteps = 200;

const Throw kThrows[] = {
    {"head-on at about 60 km/h", -40, 0, false},
    {"head-on at about 110 km/h", -160, 0, false},
    {"a barrier met at an angle", -100, 35, false},
    {"an opponent's car", -60, 0, true},
    {"into a wall at about 60 km/h, falling back onto the car", -40, 0, false, 2.5f, 0, true},
    {"into a wall at about 100 km/h, falling back onto the car", -120, 0, false, 2.5f, 0, true},
    {"off a ramp into a wall at about 110 km/h", -160, 0, false, 2.5f, 8},
    {"off a ramp into a wall met at an angle", -100, 30, false, 2.5f, 8},
};

// Every joint of a thrown driver, through its flight and tumble, stays as a person's would: a
// table of each joint's widest swing and twist (or bend) against its limits.
TEST(DriverFlightTest, EveryJointStaysWithinAPersonsLimitsThroughAThrow) {
  const GameDrivers game = ReadGame();
  constexpr float kTolerance = 1.0f;  // degrees
  for (const Throw& t : kThrows) {
    SCOPED_TRACE(t.what);
    ThrownDriver run(game, t);
    if (!run.ThrowOut()) {
      ADD_FAILURE() << "the driver was never thrown out";
      continue;
    }
    struct Widest {
      float swing = 0, lowest = 0, highest = 0;
    };
    std::map<std::string, Widest> widest;
    const std::vector<platform::Joint*> joints = run.LimbJoints();
    ASSERT_GE(joints.size(), 9u);
    for (int step = 0; step < kWatchedSteps; ++step) {
      run.h.Step();
      for (const platform::Joint* j : joints) {
        const JointAngles a = Measure(*j);
        Widest& w = widest[j->Object().Name()];
        w.swing = std::max(w.swing, a.swing);
        w.lowest = std::min(w.lowest, a.twist);
        w.highest = std::max(w.highest, a.twist);
      }
    }
    std::ostringstream table;
    bool moved = false;
    for (const platform::Joint* j : joints) {
      const Widest& w = widest[j->Object().Name()];
      table << j->Object().Name() << ": swing " << w.swing << ", twist " << w.lowest << " .. " << w.highest << "\n";
      moved = moved || w.swing > 10 || w.highest - w.lowest > 10;
      if (j->Kind() == platform::JointKind::Hinge) {
        EXPECT_LE(w.swing, kTolerance) << j->Object().Name() << " bends off its hinge";
        EXPECT_GE(w.lowest, j->LowerLimit() - kTolerance) << j->Object().Name() << " bends the wrong way";
        EXPECT_LE(w.highest, j->UpperLimit() + kTolerance) << j->Object().Name();
      } else {
        EXPECT_LE(w.swing, j->SwingLimit() + kTolerance) << j->Object().Name();
        EXPECT_GE(w.lowest, -j->TwistLimit() - kTolerance) << j->Object().Name();
        EXPECT_LE(w.highest, j->TwistLimit() + kTolerance) << j->Object().Name();
      }
    }
    EXPECT_TRUE(moved) << "the limbs hardly moved: no flight to judge\n" << table.str();
    SCOPED_TRACE(table.str());
  }
}

// A knee folds the shin down under the thigh and an elbow brings the forearm up in front, never
// the other way: a limb bent to its hinge's upper limit, and to its lower one.
TEST(DriverFlightTest, KneesAndElbowsBendOnlyTheWayAPersonsDo) {
  const GameDrivers game = ReadGame();
  test::EngineHarness h;
  SceneObject* driver = game.player->Instantiate(h.Scene(), nullptr);
  struct Case {
    const char* limb;
    Vector3 folded;  // where the limb's far end points bent all the way, in the driver's frame
  } cases[] = {{"Hips/Spine/UpperArmL/LowerArmL", {0, 0, 1}}, {"Hips/Spine/UpperArmR/LowerArmR", {0, 0, 1}},
               {"Hips/UpperLegL/LowerLegL", {0, -1, 0}}, {"Hips/UpperLegR/LowerLegR", {0, -1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limb);
    SceneObject* limb = driver->Find(c.limb);
    ASSERT_NE(limb, nullptr);
    const auto* hinge = limb->GetBehaviour<platform::Joint>();
    ASSERT_NE(hinge, nullptr);
    ASSERT_EQ(hinge->Kind(), platform::JointKind::Hinge);
    const Vector3 along = (Vector3{} - hinge->Anchor()).Normalized();  // from the joint to the limb's middle
    const Vector3 folded = Quaternion::AngleAxis(hinge->UpperLimit(), hinge->Axis()) * along;
    EXPECT_GT(Vector3::Dot(folded, c.folded), 0.5f) << "bent to its upper limit it points " << folded.x << ", "
                                                     << folded.y << ", " << folded.z;
    EXPECT_GE(hinge->LowerLimit(), -10.0f) << "it bends the other way too";
  }
}

// A hip bends as a person's does, from a little past straight to about 105 degrees, and the
// seated thigh (90) is inside that range: a table of thighs turned forward or back from the
// seat, each in the cone (within its swing of the cone's middle) or not.
TEST(DriverFlightTest, AHipBendsFromStraightToAPersonsFullFlexion) {
  const GameDrivers game = ReadGame();
  test::EngineHarness h;
  SceneObject* driver = game.player->Instantiate(h.Scene(), nullptr);
  struct Case {
    float flexion;  // degrees: 0 straight down, 90 seated
    bool reachable;
  } cases[] = {{90, true}, {100, true}, {60, true}, {20, true}, {0, true}, {-5, true},
               {125, false}, {-30, false}};
  for (const char* name : {"Hips/UpperLegL", "Hips/UpperLegR"}) {
    SceneObject* thigh = driver->Find(name);
    ASSERT_NE(thigh, nullptr);
    const auto* hip = thigh->GetBehaviour<platform::Joint>();
    ASSERT_NE(hip, nullptr);
    const Vector3 axis = hip->Axis().Normalized();
    const Vector3 middle = hip->ConeCentre() * axis;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + " bent " + std::to_string(c.flexion));
      // The seated thigh points ahead along its axis; turned about the hips' side axis to the bend.
      const Vector3 bent = Quaternion::AngleAxis(90 - c.flexion, {1, 0, 0}) * axis;
      ASSERT_NEAR(std::acos(std::clamp(-bent.y, -1.0f, 1.0f)) * kToDegrees, std::fabs(c.flexion), 0.1f);
      const float fromMiddle = std::acos(std::clamp(Vector3::Dot(bent, middle), -1.0f, 1.0f)) * kToDegrees;
      EXPECT_EQ(fromMiddle <= hip->SwingLimit(), c.reachable) << fromMiddle << " degrees from the cone's middle";
    }
  }
}

// Thrown out, a driver can come to lie with his legs near straight instead of keeping the seat's
// bend: the straightest thigh at rest, over the test throws, is straighter than a cone centred on
// the seat (a swing of 45 from the seated thigh, so a bend of at least 45) would let it be.
TEST(DriverFlightTest, AThrownDriverCanLieWithHisLegsStraight) {
  const GameDrivers game = ReadGame();
  float straightest = 180, longest = 0;
  std::ostringstream atRest;
  for (const Throw& t : kThrows) {
    ThrownDriver run(game, t);
    if (!run.ThrowOut()) {
      ADD_FAILURE() << t.what << ": the driver was never thrown out";
      continue;
    }
    run.h.StepSeconds(4.5);  // before a driver lying there is put back
    const SceneObject& spine = *run.driver->hips->Find("Spine");
    for (const char* name : {"UpperLegL", "UpperLegR"}) {
      const SceneObject& thigh = *run.driver->hips->Find(name);
      const float flexion = HipFlexion(thigh);
      straightest = std::min(straightest, flexion);
      const Vector3 up = spine.GetTransform().Rotation() * Vector3{0, 1, 0};
      const Vector3 along = thigh.GetTransform().Rotation() * Vector3{0, 0, 1};
      const float toSpine = std::acos(std::clamp(Vector3::Dot(up, along), -1.0f, 1.0f)) * kToDegrees;
      longest = std::max(longest, toSpine);
      atRest << t.what << " " << name << ": hip bent " << flexion << ", thigh to spine " << toSpine << "\n";
    }
  }
  EXPECT_LT(straightest, 35.0f) << atRest.str();
  // Seated 90, less the hips' old 45 and the back's 30: the most the seat's pike let him open.
  EXPECT_GT(longest, 90 + 45 + 30.0f) << atRest.str();
}

// A part's middle inside the car's box, or under the ground's top, means a limb went through it.
TEST(DriverFlightTest, NoPartOfAThrownDriverGoesThroughTheCarOrTheGround) {
  const GameDrivers game = ReadGame();
  constexpr float kTolerance = 0.01f;  // metres
  const Vector3 carHalf{0.9f, 0.35f, 2.1f};  // the race car's box
  for (const Throw& t : kThrows) {
    SCOPED_TRACE(t.what);
    ThrownDriver run(game, t);
    if (!run.ThrowOut()) {
      ADD_FAILURE() << "the driver was never thrown out";
      continue;
    }
    float lowest = 1e9f, deepest = 0;
    std::string lowPart, deepPart;
    for (int step = 0; step < kWatchedSteps; ++step) {
      run.h.Step();
      for (const platform::RigidBody* part : run.Parts()) {
        const Vector3 at = part->GetTransform().Position();
        if (at.y < lowest) {
          lowest = at.y;
          lowPart = part->Object().Name() + " at step " + std::to_string(step);
        }
        const Vector3 local = run.car->GetTransform().InverseTransformPoint(at);
        const float inside = std::min({carHalf.x - std::fabs(local.x), carHalf.y - std::fabs(local.y),
                                       carHalf.z - std::fabs(local.z)});
        if (inside > deepest) {
          deepest = inside;
          deepPart = part->Object().Name() + " at step " + std::to_string(step);
        }
      }
    }
    EXPECT_GT(lowest, -kTolerance) << lowPart << " is under the ground";
    EXPECT_LT(deepest, kTolerance) << deepPart << " is inside the car";
    EXPECT_TRUE(run.ground->gameOver || t.opponent || t.mayStayOnTheCar) << "the driver never came down";
  }
}

// The same throw onto the road and onto the grass (their surfaces as the race scenes author
// them): the driver tumbling on the grass comes to rest sooner after it first touches down.
TEST(DriverFlightTest, ADriverTumblingOnGrassStopsSoonerThanOnTheRoad) {
  const GameDrivers game = ReadGame();
  ASSERT_GT(game.grassFriction, game.roadFriction);
  for (const Throw& t : {kThrows[0], kThrows[1]}) {
    SCOPED_TRACE(t.what);
    auto tumble = [&](float friction, float rolling) {
      ThrownDriver run(game, t, friction, rolling);
      EXPECT_TRUE(run.ThrowOut());
      run.h.StepUntil([&] { return run.ground->gameOver; }, 50 * 10);
      EXPECT_TRUE(run.ground->gameOver);
      const Vector3 down = run.Hips();
      // Long enough to come to rest, and before the race-over panel four seconds on.
      run.h.StepSeconds(3.5);
      const Vector3 rest = run.Hips();
      return Vector3::Distance({down.x, 0, down.z}, {rest.x, 0, rest.z});
    };
    const float onRoad = tumble(game.roadFriction, game.roadRolling);
    const float onGrass = tumble(game.grassFriction, game.grassRolling);
    EXPECT_GT(onRoad, 2.0f) << "no tumble to compare";
    EXPECT_LT(onGrass, onRoad * 0.7f) << "road " << onRoad << " m, grass " << onGrass << " m";
  }
}

// A part as the physics sees it: its body, collider, joint and what it hangs from.
std::map<std::string, std::string> Build(platform::SceneObject& driver) {
  std::map<std::string, std::string> parts;
  for (platform::RigidBody* body : driver.GetBehavioursInChildren<platform::RigidBody>(true)) {
    std::ostringstream out;
    const SceneObject& o = body->Object();
    out << "layer " << o.Layer() << " mass " << body->Mass() << " damping " << body->LinearDamping() << "/"
        << body->AngularDamping() << " swept " << body->ContinuousCollision();
    for (const platform::Collider* c : o.GetBehaviours<platform::Collider>())
      out << " collider " << c->TypeName() << " " << c->Friction();
    for (const platform::Joint* j : o.GetBehaviours<platform::Joint>()) {
      const Vector3 axis = j->Axis(), anchor = j->Anchor();
      out << " joint " << static_cast<int>(j->Kind()) << " to "
          << (j->ConnectedBody() ? j->ConnectedBody()->Object().Name() : "seat") << " axis " << axis.x << ","
          << axis.y << "," << axis.z << " anchor " << anchor.x << "," << anchor.y << "," << anchor.z << " limits "
          << j->LowerLimit() << ".." << j->UpperLimit() << " cone " << j->SwingLimit() << "/" << j->TwistLimit()
          << " soft " << j->Softness() << " break " << j->BreakForce();
      const Vector3 centre = j->ConeCentre() * Vector3{0, 0, 1};
      out << " centred " << centre.x << "," << centre.y << "," << centre.z;
    }
    const Vector3 p = o.GetTransform().LocalPosition();
    out << " at " << p.x << "," << p.y << "," << p.z;
    parts[o.Name()] = out.str();
  }
  return parts;
}

// The player's driver and every opponent's are built alike, so that a thrown opponent in view
// flies as the player's driver does; only their looks differ.
TEST(DriverFlightTest, EveryOpponentsDriverIsBuiltAsThePlayersIs) {
  const GameDrivers game = ReadGame();
  test::EngineHarness h;
  platform::Scene& scene = h.Scene();
  SceneObject* player = game.player->Instantiate(scene, nullptr);
  const auto playerParts = Build(*player);
  ASSERT_GE(playerParts.size(), 10u);
  ASSERT_FALSE(game.opponents.empty());
  for (const auto& opponent : game.opponents) {
    SceneObject* driver = opponent->Instantiate(scene, nullptr);
    EXPECT_EQ(Build(*driver), playerParts) << driver->Name();
    driver->Destroy();
  }
  player->Destroy();
}

}  // namespace
}  // namespace ragdash
