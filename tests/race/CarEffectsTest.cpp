/*
 * Drives one test car at forced speeds over road, grass and kerbs and along walls, then checks
 * which skid marks, dust and sparks it leaves in the scene. CarWithEffects builds the scene and
 * lets the car settle; a test then calls Drive, which steps the frames and gathers the wheels'
 * contact points, and reads the marks and live particles afterwards. Capacities, the quality
 * profile and the drawn flag are changed between drives, because effects are made while the frames
 * run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/scene/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/Particles.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/SkidMarks.h"
#include "race/CarEffects.h"
#include "support/EngineHarness.h"
#include "support/TestTrack.h"

namespace ragdash {
namespace {

using platform::Particles;
using platform::SceneObject;
using platform::SkidMarks;
using platform::Vector3;

// One car with its effects on flat ground (tagged as asked), and the scene's marks and particles.
struct CarWithEffects {
  explicit CarWithEffects(const std::string& groundTag = "") {
    platform::PhysicsWorld::Install(harness.Engine());
    SceneObject* ground = harness.CreateObject("Ground");
    ground->SetTag(groundTag);
    // The box is 1 high and centred at -0.5, so its top face lies at y = 0, the height the marks
    // are checked against.
    ground->GetTransform().SetPosition({0, -0.5f, 0});
    ground->AddBehaviour<platform::BoxCollider>()->SetSize({400, 1, 400});
    SceneObject* effects = harness.CreateObject("Effects");
    marks = effects->AddBehaviour<SkidMarks>();
    particles = effects->AddBehaviour<Particles>();
    car = test::BuildTestCar(harness.Scene(), {0, 0, 0});
    controller = car->GetBehaviour<platform::VehicleController>();
    controller->SetPlayerControlled(false);
    controller->SetEngineTorque(0);  // the speed and the slide stay where the case puts them
    body = car->GetBehaviour<platform::RigidBody>();
    // `this->` is needed: the local scene object named `effects` hides the member.
    this->effects = car->AddBehaviour<CarEffects>();
    harness.Step(30);  // settled on its springs
  }

  // Drives for `frames` frames at `velocity` (m/s), with the brake as given, and keeps where the
  // wheels touched the ground.
  void Drive(Vector3 velocity, float brake, int frames) {
    controller->SetBrake(brake);
    for (int f = 0; f < frames; ++f) {
      // Written again before every step, since tyres, brake and walls change the speed during a
      // step and the case would drift from its numbers.
      body->SetVelocity(velocity);
      // Without spin the car keeps its heading, so the x part of the velocity stays a sideways
      // slide.
      body->SetAngularVelocity({0, 0, 0});
      harness.Step();
      // Read after the step, so the points belong to the frame just run; a wheel in the air adds
      // none.
      for (int w = 0; w < 4; ++w)
        if (auto contact = controller->Wheel(w); contact.onGround) touched.push_back(contact.point);
    }
  }
  // Counts what is alive at this moment, not all that was thrown: particles that have died are
  // gone from the count.
  int Count(Particles::Kind kind) const {
    return static_cast<int>(std::count_if(particles->Live().begin(), particles->Live().end(),
                                          [&](const Particles::Particle& p) { return p.kind == kind; }));
  }
  // How far `at` is from the nearest place a wheel touched.
  float FromTheWheels(Vector3 at) const {
    // With no contact gathered this stays at 1e9, so a mark laid without any wheel on the ground
    // fails the distance check instead of slipping through.
    float nearest = 1e9f;
    for (Vector3 p : touched) nearest = std::min(nearest, Vector3::Distance(p, at));
    return nearest;
  }

  // The pointers below are borrowed from this harness's scene and are not deleted here.
  test::EngineHarness harness;
  SceneObject* car = nullptr;
  platform::VehicleController* controller = nullptr;
  platform::RigidBody* body = nullptr;
  CarEffects* effects = nullptr;
  SkidMarks* marks = nullptr;
  Particles* particles = nullptr;
  // Never cleared, so after several drives it holds the contacts of all of them.
  std::vector<Vector3> touched;
};

TEST(CarEffectsTest, TyresMarkTheRoadWhereTheySlideAndGrassAndKerbsThrowUpDust) {
  struct Case {
    const char* name;
    const char* ground;
    Vector3 velocity;  // m/s, the car facing +z
    float brake;
    bool marks, dust;
  };
  // The drift and the slide lie well apart: 1 across 16 is about 4 degrees off the heading, 7
  // across 12 about 30. The kerb row is the one that wants both marks and dust.
  const Case cases[] = {
      {"rolling straight on the road", "", {0, 0, 16}, 0, false, false},
      {"a gentle drift is no slide", "", {1.0f, 0, 16}, 0, false, false},
      {"sliding sideways on the road", "", {7, 0, 12}, 0, true, false},
      {"locked up under hard braking at speed", "", {0, 0, 25}, 1, true, false},
      {"braking gently at speed", "", {0, 0, 25}, 0.3f, false, false},
      {"rolling over grass at speed", "Grass", {0, 0, 16}, 0, false, true},
      {"sliding on grass: dust, no marks", "Grass", {7, 0, 12}, 0, false, true},
      {"crawling over grass", "Grass", {0, 0, 3}, 0, false, false},
      {"sliding over a kerb", "Kerb", {7, 0, 12}, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case, so marks and dust from one cannot count in the next.
    CarWithEffects world(c.ground);
    world.Drive(c.velocity, c.brake, 60);
    EXPECT_EQ(world.marks->Count() > 0, c.marks) << world.marks->Count() << " marks";
    EXPECT_EQ(world.Count(Particles::Kind::Dust) > 0, c.dust) << world.Count(Particles::Kind::Dust) << " puffs";
    EXPECT_EQ(world.Count(Particles::Kind::Spark), 0);
    for (const SkidMarks::Mark& mark : world.marks->InOrder()) {
      // Laid where a wheel stood on the ground, joint to joint.
      EXPECT_LT(world.FromTheWheels(mark.from), 0.05f);
      EXPECT_LT(world.FromTheWheels(mark.to), 0.05f);
      EXPECT_NEAR(mark.from.y, 0, 0.1f);
      // Rejects marks of no length or much shorter than a step; a tenth of the step is left as
      // slack.
      EXPECT_GT(Vector3::Distance(mark.from, mark.to), world.effects->markStep * 0.9f);
    }
  }
}

TEST(CarEffectsTest, MarksAreKeptInARingThatLowQualityThinsAndTheyFadeAtTheEndOfTheirLife) {
  CarWithEffects world;
  // Lowered before the drive, so that three seconds of sliding have to push older marks out.
  world.marks->capacity = 12;
  world.Drive({7, 0, 12}, 0, 180);
  ASSERT_EQ(world.marks->Count(), 12) << "a long slide keeps only the newest";
  const std::vector<SkidMarks::Mark> kept = world.marks->InOrder();
  // Equal times are allowed, as wheels sliding in the same frame can lay marks born together.
  for (std::size_t i = 1; i < kept.size(); ++i) EXPECT_LE(kept[i - 1].bornAt, kept[i].bornAt) << i;
  const Vector3 car = world.car->GetTransform().Position();
  EXPECT_LT(Vector3::Distance({car.x, 0, car.z}, {kept.back().to.x, 0, kept.back().to.z}), 3.0f)
      << "the newest is under the car";

  // Refers into `kept`, a copy of the marks, so the later drives cannot change it.
  const SkidMarks::Mark& newest = kept.back();
  const double born = newest.bornAt;
  // Strength stays full until `fadeSeconds` before the end, then falls in a straight line to zero.
  // With a life of 10 s and a fade of 4 s, say, it is full at 6 s, half at 8 s and gone at 10 s.
  EXPECT_FLOAT_EQ(world.marks->StrengthAt(newest, born), newest.strength);
  EXPECT_FLOAT_EQ(world.marks->StrengthAt(newest, born + world.marks->lifeSeconds - world.marks->fadeSeconds),
                  newest.strength);
  EXPECT_NEAR(world.marks->StrengthAt(newest, born + world.marks->lifeSeconds - world.marks->fadeSeconds / 2),
              newest.strength / 2, 1e-4f);
  EXPECT_EQ(world.marks->StrengthAt(newest, born + world.marks->lifeSeconds), 0);

  platform::RenderQualityProfile low{"Low"};
  // Scales both capacities used in this test: 12 * 0.5 = 6 marks, and 10 * 0.5 = 5 particles.
  low.effects = 0.5f;
  platform::RenderQuality::Of(world.harness.Engine()).SetActive(low);
  world.Drive({7, 0, 12}, 0, 30);
  EXPECT_EQ(world.marks->Count(), 6) << "Low keeps half";
  EXPECT_LT(Vector3::Distance(world.car->GetTransform().Position(), world.marks->InOrder().back().to), 3.0f);

  world.particles->capacity = 10;
  world.Drive({0, 0, 0}, 0, 1);
  // Forty are offered where five fit, so the count shows the limit and not the number emitted.
  for (int i = 0; i < 40; ++i) world.particles->Emit({Particles::Kind::Dust, {}, {}, 0.5f, {}, 0, 5});
  EXPECT_EQ(world.particles->Live().size(), 5u) << "particles are bounded too, and thinned alike";
}

TEST(CarEffectsTest, ABarrierScrapeThrowsSparksForAsLongAsItLasts) {
  struct Case {
    const char* name;
    const char* wallTag;
    bool sparks;
  };
  const Case cases[] = {{"along a barrier", "Barrier", true}, {"along a wall that is no barrier", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CarWithEffects world;
    // Both cases give the object the same name, so only the tag can make the difference.
    SceneObject* wall = world.harness.CreateObject("Barrier");
    wall->SetTag(c.wallTag);
    // The wall is 0.6 wide, so its near face is at 1.6 - 0.3 = 1.3, where the sparks are expected.
    // Its length of 140 spans z from -10 to 130, longer than the drive.
    wall->GetTransform().SetPosition({1.6f, 0.5f, 60});
    wall->AddBehaviour<platform::BoxCollider>()->SetSize({0.6f, 1, 140});
    // Leaning into the wall while driving along it.
    world.Drive({3, 0, 15}, 0, 20);
    const int early = world.Count(Particles::Kind::Spark);
    world.Drive({3, 0, 15}, 0, 40);
    EXPECT_EQ(world.effects->Scraping(), c.sparks);
    const int late = world.Count(Particles::Kind::Spark);
    if (c.sparks) {
      EXPECT_GT(early, 0) << "the first touch throws sparks";
      EXPECT_GT(late, 0) << "and the scrape keeps throwing them after the first touch's have died";
      for (const Particles::Particle& p : world.particles->Live()) {
        // Only fresh sparks are placed, because older ones have had time to fly away from the
        // wall.
        if (p.kind == Particles::Kind::Spark && p.age < 0.05f) {
          EXPECT_NEAR(p.position.x, 1.3f, 0.5f) << "at the wall";
        }
      }
    } else {
      EXPECT_EQ(late + early, 0);
    }
    // About two metres sideways at 3 m/s for 40 frames; the scraping state has to end with the
    // contact.
    world.Drive({-3, 0, 15}, 0, 40);  // off the wall
    EXPECT_FALSE(world.effects->Scraping());
  }
}

// Nothing is drawn (a headless run): the slide, the grass and the barrier that would leave marks,
// dust and sparks leave nothing, and the car drives as it would.
TEST(CarEffectsTest, WhereNothingIsDrawnNothingIsLeftOrThrownUp) {
  // Kerb ground and a sideways slide give both marks and dust when frames are drawn, and the
  // barrier adds sparks, so each effect has a cause here.
  CarWithEffects world("Kerb");
  world.harness.Engine().SetDrawn(false);
  SceneObject* wall = world.harness.CreateObject("Barrier");
  wall->SetTag("Barrier");
  wall->GetTransform().SetPosition({1.6f, 0.5f, 60});
  wall->AddBehaviour<platform::BoxCollider>()->SetSize({0.6f, 1, 140});
  world.Drive({7, 0, 15}, 0, 60);
  EXPECT_EQ(world.marks->Count(), 0);
  EXPECT_TRUE(world.particles->Live().empty());
  EXPECT_FALSE(world.effects->Scraping());
  // Guards the checks above, which would also pass if the car had never reached the ground.
  EXPECT_FALSE(world.touched.empty()) << "the wheels still touch the ground";
}

}  // namespace
}  // namespace ragdash
