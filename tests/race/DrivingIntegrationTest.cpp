/*
 * Drives whole cars on simulated physics and checks what becomes of the race and of the driver:
 * laps, recoveries, crashes that tear the seat, kerbs that do not, a driver switched off and on,
 * and traffic. The fixture's cars read one shared pedal value, while its tests that loop over
 * cases or compare runs build a fresh harness each time and take only the track from it. The seat
 * and traffic tests use a coasting car whose speed is written straight to its rigid body. Each
 * setup installs the physics world and the input source before it adds ground and cars. The tests
 * then step the harness and read state between steps, with waiting loops capped so that a car that
 * never arrives fails instead of hanging.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/scene/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/VehicleInputSource.h"
#include "race/DrivingAssists.h"
#include "race/Globals.h"
#include "race/GroundCollision.h"
#include "race/Vehicle.h"
#include "support/ContactInjection.h"
#include "support/EngineHarness.h"
#include "support/RaceCarScene.h"
#include "support/TestTrack.h"

namespace ragdash {
namespace {

using platform::SceneObject;
using platform::Vector3;

// Real Bullet physics: checkpoints, ground and walls are colliders, contacts come from the world.
class DrivingIntegrationTest : public ::testing::Test {
 protected:
  DrivingIntegrationTest() {
    platform::PhysicsWorld::Install(harness.Engine());
    // The source reads the fixture's pedals each time it is asked, so a test drives simply by
    // changing that field, even after the car is built.
    harness.Engine().SetService<platform::VehicleInputSource>(
        std::make_shared<platform::VehicleInputSource>([this] { return pedals; }));
    track.BuildGround(harness.Scene());
  }
  // Spreads the checkpoints evenly along the centre line. Starting at 1 and wrapping with the
  // modulo puts the last one on the line's first point: with 80 points and a count of 8 the
  // indices are 10, 20 and so on to 70, then 0. Passing the last checkpoint therefore closes the
  // lap.
  std::vector<Vector3> Checkpoints(int count) const {
    std::vector<Vector3> line = track.CentreLine(2);
    std::vector<Vector3> points;
    for (int i = 1; i <= count; ++i) points.push_back(line[(line.size() * i / count) % line.size()]);
    return points;
  }
  // A straight run at full throttle into a barrier `height` tall, `distance` ahead.
  Vehicle* DriveAtBarrier(test::RaceCarScene& scene, float distance, float height) {
    // The distance is the barrier's world z, not its gap to the car: with 45, the car at z -40 has
    // about 85 m to gather speed. Centring the box at half its height stands it on y 0.
    SceneObject* barrier = harness.CreateObject("Barrier");
    barrier->GetTransform().SetPosition({0, height / 2, distance});
    barrier->AddBehaviour<platform::BoxCollider>()->SetSize({20, height, 0.5f});
    Vehicle* player = scene.AddCar("Player", false, {0, 0, -40});
    pedals.throttle = 1;
    return player;
  }
  // The slab is 0.2 thick and centred at 0.1, so it fills the layer from the road surface up to
  // 0.2. Its GroundCollision raises the gameOver flag that tests read to learn that the driver
  // came down.
  SceneObject* Ground(test::RaceCarScene& scene) {
    return scene.AddGround("GroundTrigger", {0, 0.1f, 0}, {400, 0.2f, 400});
  }

  // Declared before the other members because the constructor builds everything on it.
  test::EngineHarness harness;
  test::OvalTrack track;
  platform::VehicleInput pedals;
};

// A player's car handed to the AI must score all eight checkpoints and finish one lap, without the
// ride throwing its driver.
TEST_F(DrivingIntegrationTest, AnAiCarDrivesThroughTheCheckpointTriggersAndCompletesALap) {
  test::RaceCarScene scene(harness, Checkpoints(8), true, 2 * track.halfWidth + 6);
  scene.SetAiPath(track.CentreLine());
  SceneObject* ground = Ground(scene);
  Vehicle* player = scene.AddCar("Player", false, track.Start());
  harness.Step();
  player->EnableAI();
  int passed = 0;
  // Stops at the first completed lap, so the checks below see the state just after the line.
  // Without a lap it gives up after 1800 frames and the lap count fails.
  for (int frame = 0; frame < 60 * 30 && scene.race->laps == 0; ++frame) {
    harness.Step();
    passed = std::max(passed, player->positionScore);
  }
  EXPECT_EQ(scene.race->laps, 1);
  EXPECT_EQ(player->positionScore, 8);
  // Back at 0 after eight checkpoints: the waypoint index has wrapped round for the next lap.
  EXPECT_EQ(player->currentWaypointIndex, 0);
  // Ordinary driving keeps the driver on the seat and off the ground.
  EXPECT_FALSE(player->ragdoll->seatAttachment->IsBroken());
  // The ground trigger lies under the whole drive, so this also shows that the car itself rolling
  // through it does not end the race.
  EXPECT_FALSE(ground->GetBehaviour<GroundCollision>()->gameOver);
  EXPECT_FALSE(player->resetPending);
}

// An opponent facing the wrong way after a spin, or with its nose in a wall, finds its way back
// and laps on through the checkpoints in order.
TEST_F(DrivingIntegrationTest, AnOpponentRecoversFromASpinAndFromAWall) {
  // Start position and heading in degrees, where 0 faces along z and 90 along x. The wall flag
  // adds the barrier that the third car starts against.
  struct Case {
    const char* what;
    Vector3 at;
    float heading;
    bool wall;
  } cases[] = {{"spun round", {25, 0, 0}, 180, false}, {"sideways", {25, 0, 0}, 90, false},
               {"nose in the barrier beside the road", {33.4f, 0, 0}, 88, true}};
  // A world of its own for each case, so that no wall or car is left over from the one before.
  for (const auto& c : cases) {
    test::EngineHarness h;
    platform::PhysicsWorld::Install(h.Engine());
    h.Engine().SetService<platform::VehicleInputSource>(
        std::make_shared<platform::VehicleInputSource>([] { return platform::VehicleInput{}; }));
    track.BuildGround(h.Scene());
    std::vector<Vector3> line = track.CentreLine(2);
    std::vector<Vector3> checkpoints;
    for (int i = 1; i <= 8; ++i) checkpoints.push_back(line[(line.size() * i / 8) % line.size()]);
    test::RaceCarScene scene(h, checkpoints, true, 2 * track.halfWidth + 6);
    scene.SetAiPath(track.CentreLine());
    // The scene's player is parked far from the rival's start and gets empty input, so the rival
    // has to recover by itself.
    scene.AddCar("Player", false, {200, 0, 200});
    if (c.wall) {
      SceneObject* wall = h.CreateObject("Wall");
      // The wall is 0.5 thick, so its near face is at x 35.75, about 2.35 m from the origin of a
      // car placed at 33.4 and turned almost straight at it.
      wall->GetTransform().SetPosition({36, 0.5f, 0});
      wall->AddBehaviour<platform::BoxCollider>()->SetSize({0.5f, 1, 40});
    }
    Vehicle* rival = scene.AddCar("Rival", true, c.at, c.heading);
    // Three checkpoints are enough to show that it is under way again in the right direction. A
    // rival that stays stuck runs into the 1800 frame cap and fails the check below.
    for (int frame = 0; frame < 60 * 30 && rival->positionScore < 3; ++frame) h.Step();
    EXPECT_GE(rival->positionScore, 3) << c.what;
  }
}

// Follows one crash through its whole chain: impact, torn seat, driver on the ground, race over
// panel, then the advert request.
TEST_F(DrivingIntegrationTest, AHeadOnHitThrowsThePlayerOutAndTheRaceOverPanelFollowsFourRealSecondsLater) {
  test::RaceCarScene scene(harness, {{0, 0, 150}, {0, 0, 160}});
  auto* ground = Ground(scene)->GetBehaviour<GroundCollision>();
  Vehicle* player = DriveAtBarrier(scene, 45, 1);
  float impactSpeed = 0;
  int frame = 0;
  for (; frame < 60 * 12 && !ground->gameOver; ++frame) {
    harness.Step();
    // Takes the top speed only while the seat holds. The test comes after the step, so the speed
    // left over after the breaking hit is never counted.
    if (!player->ragdoll->seatAttachment->IsBroken())
      impactSpeed = std::max(impactSpeed, player->carController->CurrentSpeed());
  }
  ASSERT_TRUE(ground->gameOver) << "the driver never touched the ground";
  EXPECT_GT(impactSpeed, 50.0f);
  EXPECT_TRUE(player->ragdoll->seatAttachment->IsBroken());
  Vector3 hips = player->ragdoll->hips->GetTransform().Position();
  EXPECT_GT(hips.z, 45.0f);  // over the barrier
  double touched = harness.Engine().Time().RealTimeSinceStartup();
  // The frame count carries on from the first loop, so the crash and the wait share one budget of
  // 1200 frames. The short sleep lets the real clock move on between steps, since the delay is
  // measured in real time.
  while (scene.raceOverElement->IsHidden() && frame++ < 60 * 20) {
    harness.Step();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  double shown = harness.Engine().Time().RealTimeSinceStartup() - touched;
  // The lower bound proves the panel does not come early; the upper one leaves 0.7 s of slack for
  // the frame on which it appears.
  EXPECT_GE(shown, 4.0);
  EXPECT_LT(shown, 4.7);
  EXPECT_TRUE(scene.gameUiElement->IsHidden());
  // Keeps stepping with a pause of a millisecond, to give the request time to reach the test
  // server. It ends at the first hit, and the equality below then fails on none or on a double
  // request.
  for (int i = 0; i < 2000 && scene.server.Hits(test::RaceCarScene::kAdsPath) == 0; ++i) {
    harness.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(scene.server.Hits(test::RaceCarScene::kAdsPath), 1);
}

// Seated, the driver is folded into a single simulated body; once the seat breaks, each part must
// be simulated by itself and keep flying forwards.
TEST_F(DrivingIntegrationTest, ASeatedDriverRidesAsOneBodyAndAHardHitSetsEveryPartLoose) {
  test::RaceCarScene scene(harness, {{0, 0, 150}, {0, 0, 160}});
  Ground(scene);
  Vehicle* player = DriveAtBarrier(scene, 45, 1);
  harness.Step();  // the driver takes its seat
  Ragdoll& driver = *player->ragdoll;
  // Counts the parts that physics is moving at this moment. It looks them up afresh on each call,
  // so the same helper serves before and after the throw.
  auto simulated = [&] {
    int count = 0;
    for (auto* part : driver.Object().GetBehavioursInChildren<platform::RigidBody>(true)) count += part->IsSimulated();
    return count;
  };
  const int parts = static_cast<int>(driver.Object().GetBehavioursInChildren<platform::RigidBody>(true).size());
  // With a single part the seated count of 1 and the thrown count would be equal, and the test
  // would prove nothing.
  ASSERT_GT(parts, 1);
  float impactSpeed = 0;
  for (int frame = 0; frame < 60 * 12 && !driver.seatAttachment->IsBroken(); ++frame) {
    harness.Step();
    // The seat can break inside the step just taken. The checks below hold only for a seated
    // driver, so they must not run on that frame.
    if (driver.seatAttachment->IsBroken()) break;
    ASSERT_TRUE(driver.IsFolded()) << frame;
    ASSERT_EQ(simulated(), 1) << frame;  // the hips' body alone, carrying every part
    // The speed is in km/h and is turned into m/s for the last check, which asks each part for
    // half of it: after a hit at 90 km/h, or 25 m/s, every part must still do more than 12.5 m/s.
    impactSpeed = std::max(impactSpeed, player->carController->CurrentSpeed());
  }
  ASSERT_TRUE(driver.seatAttachment->IsBroken());
  harness.Step();
  EXPECT_FALSE(driver.IsFolded());
  EXPECT_EQ(simulated(), parts);
  // Every part flies on towards the barrier, near the speed the car hit it at.
  for (auto* part : driver.Object().GetBehavioursInChildren<platform::RigidBody>(true))
    EXPECT_GT(part->Velocity().z, impactSpeed / 3.6f * 0.5f) << part->Object().Name();
}

// The counterpart of the crash tests: bumps that must not tear the seat. In the third case the
// barrier stands only 3 m ahead of the car's origin, so full throttle has no room to build speed.
TEST_F(DrivingIntegrationTest, KerbsAndASlowBumpLeaveTheDriverSeated) {
  struct Case {
    const char* what;
    float distance, height;
  } cases[] = {{"kerb at speed", 40, 0.12f}, {"high kerb at speed", 45, 0.2f}, {"wall touched at walking pace", -37, 1}};
  for (const auto& c : cases) {
    test::EngineHarness h;
    platform::PhysicsWorld::Install(h.Engine());
    platform::VehicleInput full{1, 0, 0};
    h.Engine().SetService<platform::VehicleInputSource>(
        std::make_shared<platform::VehicleInputSource>([&] { return full; }));
    track.BuildGround(h.Scene());
    test::RaceCarScene scene(h, {{0, 0, 150}, {0, 0, 160}});
    auto* ground = scene.AddGround("GroundTrigger", {0, 0.1f, 0}, {400, 0.2f, 400})->GetBehaviour<GroundCollision>();
    SceneObject* barrier = h.CreateObject("Barrier");
    barrier->GetTransform().SetPosition({0, c.height / 2, c.distance});
    barrier->AddBehaviour<platform::BoxCollider>()->SetSize({20, c.height, 0.5f});
    Vehicle* player = scene.AddCar("Player", false, {0, 0, -40});
    // Long enough to include the run-up, the bump and the ride after it; nothing is checked until
    // the end.
    h.StepSeconds(5.5);
    EXPECT_FALSE(player->ragdoll->seatAttachment->IsBroken()) << c.what;
    EXPECT_FALSE(ground->gameOver) << c.what;
    // An unbroken seat is not enough: the hips must also have stayed within 0.2 m of the place
    // where the driver is put on the car.
    EXPECT_LT(Vector3::Distance(player->ragdoll->hips->GetTransform().Position(),
                                player->ragdollSpawnPoint->GetTransform().Position()),
              0.2f)
        << c.what;
  }
}

// Runs the same crash twice in separate worlds and compares the results with plain equality,
// without tolerance. Anything in the simulation that depends on real time, on addresses or on
// state left by the first run can break it.
TEST_F(DrivingIntegrationTest, ACrashRunRepeatsExactly) {
  auto run = [this] {
    test::EngineHarness h;
    platform::PhysicsWorld::Install(h.Engine());
    platform::VehicleInput full{1, 0, 0};
    h.Engine().SetService<platform::VehicleInputSource>(
        std::make_shared<platform::VehicleInputSource>([&] { return full; }));
    track.BuildGround(h.Scene());
    test::RaceCarScene scene(h, {{0, 0, 150}, {0, 0, 160}});
    SceneObject* barrier = h.CreateObject("Barrier");
    barrier->GetTransform().SetPosition({0, 0.5f, 0});
    barrier->AddBehaviour<platform::BoxCollider>()->SetSize({20, 1, 0.5f});
    Vehicle* player = scene.AddCar("Player", false, {0, 0, -45});
    h.StepSeconds(6);
    std::vector<float> out;
    // The car and the thrown driver's hips give six numbers in all. The hips are the more
    // sensitive half, as small differences grow in a tumble.
    for (SceneObject* o : {&player->Object(), player->ragdoll->hips.Get()}) {
      Vector3 p = o->GetTransform().Position();
      out.insert(out.end(), {p.x, p.y, p.z});
    }
    return out;
  };
  EXPECT_EQ(run(), run());
}

// A car coasting down a straight two kilometres long, on real Bullet, with its driver.
class CoastingCar {
 public:
  CoastingCar() {
    platform::PhysicsWorld::Install(h.Engine());
    h.Engine().SetService<platform::VehicleInputSource>(
        std::make_shared<platform::VehicleInputSource>([] { return platform::VehicleInput{}; }));
    SceneObject* ground = h.CreateObject("Ground");
    // One metre thick and centred at -0.5, so the road surface is at y 0. It reaches from z -1000
    // to 1000, and the car starts near one end to have room to coast.
    ground->GetTransform().SetPosition({0, -0.5f, 0});
    ground->AddBehaviour<platform::BoxCollider>()->SetSize({60, 1, 2000});
    car = scene.AddCar("Player", false, {0, 0, -950});
    h.StepSeconds(0.5);
    // Taken after half a second of settling, so FromSeat measures against the pose at rest.
    seated = HipsOnCar();
  }
  // Changes the car's body alone and clears its sideways and vertical motion; 36 km/h becomes 10
  // m/s along z. The driver is not told, which is what some tests want.
  void SetSpeed(float kmh) { car->Object().GetBehaviour<platform::RigidBody>()->SetVelocity({0, 0, kmh / 3.6f}); }
  // Up to speed with the driver aboard, as if it had been driven there.
  void Launch(float kmh) {
    // The car's speed is set first, because the driver is then matched to it. A jump in the car's
    // speed alone would pull at the seat like a collision.
    SetSpeed(kmh);
    car->ragdoll->MatchCarMotion();
  }
  // Where the hips are in the car's own frame.
  Vector3 HipsOnCar() const { return car->GetTransform().InverseTransformPoint(car->ragdoll->hips->GetTransform().Position()); }
  // Measured in the car's own frame, so neither travel nor turning of the car counts as the driver
  // slipping.
  float FromSeat() const { return Vector3::Distance(HipsOnCar(), seated); }
  bool SeatBroken() const { return car->ragdoll->seatAttachment->IsBroken(); }
  // Whether the driver is switched on, which is separate from being seated: a thrown driver can be
  // on with the seat broken.
  bool DriverOn() const { return car->ragdoll->Object().ActiveSelf(); }

  test::EngineHarness h;
  // Built from the harness, so it must stay declared after it. The checkpoints lie far down the
  // road, out of the way of the short runs.
  test::RaceCarScene scene{h, {{0, 0, 900}, {0, 0, 950}}};
  Vehicle* car = nullptr;
  Vector3 seated;
};

// Each pair changes the car's speed while the driver is switched off. Coming back, the driver must
// take up the car's present motion, or the difference would tear the seat: up to 120 km/h, in both
// directions.
TEST(DriverSeatTest, ADriverSwitchedOffAndOnAgainWhileTheCarMovesStaysSeated) {
  struct Case {
    float offKmh, onKmh;  // the car's speed when the driver is switched off, and on again
  } cases[] = {{0, 20}, {0, 43}, {0, 80}, {0, 120}, {120, 0}, {43, 120}, {120, 60}};
  for (const auto& c : cases) {
    CoastingCar run;
    std::string what = std::to_string(int(c.offKmh)) + " -> " + std::to_string(int(c.onKmh)) + " km/h";
    run.Launch(c.offKmh);
    run.h.Step();
    test::InjectVisibility(run.car->Object(), false);  // off the screen
    run.h.StepSeconds(0.4);
    ASSERT_FALSE(run.DriverOn()) << what;
    // SetSpeed and not Launch, so that the driver gets no help in matching the new speed.
    run.SetSpeed(c.onKmh);
    run.h.StepSeconds(0.6);
    test::InjectVisibility(run.car->Object(), true);
    run.h.StepSeconds(0.4);
    ASSERT_TRUE(run.DriverOn()) << what;
    // Watches 120 more frames, since a seat can also give way some time after the driver is back.
    for (int frame = 0; frame < 120 && !run.SeatBroken(); ++frame) run.h.Step();
    EXPECT_FALSE(run.SeatBroken()) << what;
    EXPECT_LT(run.FromSeat(), 0.15f) << what;
  }
}

TEST(DriverSeatTest, ADriverPutBackWhileTheCarMovesStaysSeated) {
  for (float kmh : {20.0f, 60.0f, 120.0f}) {
    CoastingCar run;
    run.Launch(kmh);
    run.h.Step();
    // Thrown out: the hips land beside the road, the seat torn.
    run.car->ragdoll->hips->GetTransform().SetPosition(run.car->GetTransform().Position() + Vector3{12, 0, 0});
    // Moving the hips 12 m away overstrains the seat, which breaks within this half second. No
    // crash is needed, so the car is still rolling when the driver is put back.
    run.h.StepSeconds(0.5);
    ASSERT_TRUE(run.SeatBroken()) << kmh;
    run.car->ResetRagdoll();
    for (int frame = 0; frame < 120 && !run.SeatBroken(); ++frame) run.h.Step();
    EXPECT_FALSE(run.SeatBroken()) << kmh << " km/h";
    EXPECT_LT(run.FromSeat(), 0.15f) << kmh << " km/h";
  }
}

// Each part's own mass as the driver template authors it, by name.
std::map<std::string, float> AuthoredMasses(test::EngineHarness& h) {
  // Needs a scene already set up, since the template comes from Globals. The copy is switched off
  // at once and destroyed at the end, so it never takes part in a step.
  SceneObject* fresh = Globals::instance->playerRagdollTemplate->Instantiate(h.Scene(), nullptr);
  fresh->SetActive(false);
  std::map<std::string, float> masses;
  // Keyed by name, so part names must be unique within the driver: two alike would leave one
  // entry, and the total worked out from the map would be too small.
  for (auto* part : fresh->GetBehavioursInChildren<platform::RigidBody>(true)) masses[part->Object().Name()] = part->Mass();
  fresh->Destroy();
  return masses;
}

// The driving aids drive for the driver: thrown out, the empty car gets no throttle from them (it
// drove on round a time trial and set the best lap with nobody in it); put back, they hold again.
TEST(DriverSeatTest, TheDrivingAidsLetGoOfTheCarWhileItsDriverIsThrownOut) {
  CoastingCar run;
  DrivingAssists* assists = run.car->Object().AddBehaviour<DrivingAssists>();
  run.h.Step();
  // Both flags are set, so the throttle is held whichever input scheme is selected. They are set
  // after the first step, by which time the aids have read their saved settings.
  assists->autoAccelerateUnderButtons = true;
  assists->autoAccelerateUnderTilt = true;
  // No gas and no brake, so a throttle of 1 can only come from the aids. The small steering value
  // shows whether the player's own input gets through.
  const VehicleInputReading hands{0, 0, 0.1f};
  ASSERT_TRUE(run.car->ragdoll->IsSeated());
  EXPECT_FLOAT_EQ(assists->Apply(hands).throttle, 1.0f) << "seated";
  run.Launch(60);
  run.h.Step();
  run.car->ragdoll->hips->GetTransform().SetPosition(run.car->GetTransform().Position() + Vector3{12, 0, 0});
  run.h.StepSeconds(0.5);
  ASSERT_FALSE(run.car->ragdoll->IsSeated());
  const VehicleInputReading thrown = assists->Apply(hands);
  EXPECT_FLOAT_EQ(thrown.throttle, 0.0f) << "thrown out";
  EXPECT_FLOAT_EQ(thrown.steering, 0.1f) << "thrown out";
  // Seats the driver directly, and the next check follows without a step: the aids must look at
  // the seat on each call and not remember an earlier answer.
  run.car->ragdoll->Seat();
  EXPECT_FLOAT_EQ(assists->Apply(hands).throttle, 1.0f) << "put back";
}

// For example, with parts of 10, 3 and 2 the hips weigh 15 while seated and 10 again once thrown,
// when the others also have their 3 and 2 back.
TEST(DriverSeatTest, TheSeatedHipsCarryTheWholeDriverAndAThrowGivesEveryPartItsOwnMassBack) {
  CoastingCar run;
  const std::map<std::string, float> authored = AuthoredMasses(run.h);
  ASSERT_GT(authored.size(), 1u);
  float total = 0;
  for (const auto& [name, mass] : authored) total += mass;
  Ragdoll& driver = *run.car->ragdoll;
  platform::RigidBody* hips = driver.hips->GetBehaviour<platform::RigidBody>();
  // Thrown, put back and thrown again: the masses never drift.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(driver.IsSeated());
    // Also checked in the second round, where a mass that was not fully restored, or was added
    // twice, would show up.
    EXPECT_FLOAT_EQ(hips->Mass(), total) << "seated, the hips carry every part";
    run.Launch(60);
    run.h.Step();
    run.car->ragdoll->hips->GetTransform().SetPosition(run.car->GetTransform().Position() + Vector3{12, 0, 0});
    run.h.StepSeconds(0.5);
    ASSERT_TRUE(run.SeatBroken());
    ASSERT_FALSE(driver.IsSeated());
    float sum = 0;
    for (auto* part : driver.Object().GetBehavioursInChildren<platform::RigidBody>(true)) {
      const std::string& name = part->Object().Name();
      // Checked first because at() throws on a name the template does not have.
      ASSERT_TRUE(authored.count(name)) << name;
      EXPECT_FLOAT_EQ(part->Mass(), authored.at(name)) << name;
      EXPECT_TRUE(part->IsSimulated()) << name;
      sum += part->Mass();
    }
    // The loop checks only the parts it finds; the sum reveals one that has gone missing.
    EXPECT_FLOAT_EQ(sum, total);
    run.car->ResetRagdoll();
    run.h.Step();
  }
}

// An opponent's driver switched off (its car off the screen) and on again: a seated one is back
// on its seat, a thrown one stays where it flew until its reset puts it back.
TEST(DriverSeatTest, SwitchingAnOpponentsDriverOffAndOnNeverPutsAThrownDriverBack) {
  for (bool thrown : {false, true}) {
    SCOPED_TRACE(thrown ? "thrown" : "seated");
    CoastingCar run;
    Vehicle* opponent = run.scene.AddCar("Opponent", true, {8, 0, -950});
    run.h.StepSeconds(0.5);
    Ragdoll& driver = *opponent->ragdoll;
    ASSERT_TRUE(driver.IsSeated());
    auto fromSeat = [&] {
      return Vector3::Distance(driver.hips->GetTransform().Position(), opponent->ragdollSpawnPoint->GetTransform().Position());
    };
    // The hips do not sit exactly on the spawn point, so the seated case is judged against this
    // resting gap with 0.15 m to spare.
    const float seatedGap = fromSeat();
    if (thrown) {
      driver.hips->GetTransform().SetPosition(opponent->GetTransform().Position() + Vector3{6, 0, 0});
      run.h.StepSeconds(0.5);
      ASSERT_TRUE(driver.seatAttachment->IsBroken());
    }
    test::InjectVisibility(opponent->Object(), false);
    run.h.StepSeconds(0.4);
    ASSERT_FALSE(driver.Object().ActiveSelf());
    run.h.StepSeconds(0.6);
    test::InjectVisibility(opponent->Object(), true);
    run.h.StepSeconds(0.4);
    ASSERT_TRUE(driver.Object().ActiveSelf());
    // No reset is waiting, so the position found below comes from the switching alone.
    EXPECT_FALSE(opponent->resetPending);
    if (thrown) {
      EXPECT_TRUE(driver.seatAttachment->IsBroken());
      EXPECT_FALSE(driver.IsSeated());
      // The hips were moved 6 m away, so even after some tumbling a gap over 2 m tells a thrown
      // driver from a seated one.
      EXPECT_GT(fromSeat(), 2.0f) << "put back on its seat without its reset";
    } else {
      EXPECT_TRUE(driver.IsSeated());
      EXPECT_LT(fromSeat(), seatedGap + 0.15f);
    }
  }
}

// Unlike an opponent's, the player's thrown driver must stay active when the car leaves the
// screen, because the camera is following its hips.
TEST_F(DrivingIntegrationTest, ThePlayersThrownOutDriverStaysInPlayAndInTheCameraOffScreen) {
  test::RaceCarScene scene(harness, {{0, 0, 150}, {0, 0, 160}});
  Ground(scene);
  Vehicle* player = DriveAtBarrier(scene, 45, 1);
  harness.Step();
  for (int frame = 0; frame < 60 * 12 && !player->ragdoll->seatAttachment->IsBroken(); ++frame) harness.Step();
  ASSERT_TRUE(player->ragdoll->seatAttachment->IsBroken());
  test::InjectVisibility(player->Object(), false);  // the camera follows the driver away from the car
  // Checked on every frame and not just at the end, so even a brief switch-off fails. It ends when
  // the race over panel appears, or after 300 frames.
  for (int frame = 0; frame < 60 * 5 && scene.raceOverElement->IsHidden(); ++frame) {
    harness.Step();
    ASSERT_TRUE(player->ragdoll->Object().ActiveSelf()) << "switched off " << frame << " frames after the car left the screen";
  }
  EXPECT_EQ(scene.followCamera->FollowTarget(), player->ragdoll->hips.Get());
}

// The start: a car stands still on the grid ahead of an opponent. The opponent goes round it
// (or waits), never shoving it off its slot.
TEST(TrafficTest, AnOpponentGoesRoundAStoppedCarInsteadOfShovingIt) {
  // Straight behind, then a metre to either side, so that both ways round the car are tried.
  for (float across : {0.0f, 1.0f, -1.0f}) {
    CoastingCar stopped;  // the player's car, standing with nobody at the pedals
    Vehicle* rival = stopped.scene.AddCar("Rival", true, {across, 0, -975});
    // The path runs along x 0, straight through the stopped car's slot: a rival that merely
    // followed it would hit the car.
    stopped.scene.SetAiPath({{0, 0, -990}, {0, 0, -900}, {0, 0, -800}, {0, 0, -700}, {0, 0, 900}});
    const Vector3 slot = stopped.car->GetTransform().Position();
    float nearest = 1e9f;
    for (int frame = 0; frame < 60 * 8; ++frame) {
      stopped.h.Step();
      nearest = std::min(nearest, Vector3::Distance(rival->GetTransform().Position(), slot));
    }
    EXPECT_LT(Vector3::Distance(stopped.car->GetTransform().Position(), slot), 0.3f) << "shoved; rival from " << across;
    // Waiting behind for good does not pass: from z -975 the rival has 480 frames to get more than
    // 20 m beyond the slot near -950.
    EXPECT_GT(rival->GetTransform().Position().z, slot.z + 20) << "stuck behind; rival from " << across;
    // Measured between the two cars' origins over the whole run, so it catches a close pass that
    // did not move the stopped car.
    EXPECT_GT(nearest, 2.0f) << "scraped past; rival from " << across;
  }
}

}  // namespace
}  // namespace ragdash
