/*
 * Checks what follows when a driver's body touches the ground: either the driver is put back on
 * the seat five seconds later, or the player's race ends with an advert request and the race-over
 * panel. The fixture holds a player, a rival and two grounds; tests inject the contact instead of
 * waiting for a fall, step time, and read the flags, torque, hips, panel and request count. Seat
 * positions are taken once, before any throw, because later distances are measured from them. The
 * last two tests build their own scenes for what distance and visibility switch on and off.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/scene/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/VehicleController.h"
#include "race/DrivingAssists.h"
#include "race/GroundCollision.h"
#include "race/SmartCollider.h"
#include "race/Vehicle.h"
#include "support/ContactInjection.h"
#include "support/EngineHarness.h"
#include "support/RaceCarScene.h"

namespace ragdash {
namespace {

using platform::SceneObject;
using platform::Vector3;

class CrashOutTest : public ::testing::Test {
 protected:
  CrashOutTest() {
    player = scene.AddCar("Player", false, {0, 0, 0});
    rival = scene.AddCar("Rival", true, {10, 0, 0});
    // Two grounds, because the game-over state belongs to each ground's own GroundCollision.
    groundA = scene.AddGround("GroundA", {0, 0, 0}, {100, 0.4f, 100});
    groundB = scene.AddGround("GroundB", {0, 0, 200}, {100, 0.4f, 100});
    harness.Step();
    // Set explicitly so that the slowed value is known: a tenth of 1100 is 110.
    rival->carController->SetEngineTorque(1100);
    // The order matters: HipsFromSeat takes index 0 for the player and 1 for the rival.
    for (Vehicle* car : {player, rival}) seatedHips.push_back(HipsOnCar(car));
  }
  platform::Collider& Hips(Vehicle* car) { return *car->ragdoll->hips->GetBehaviour<platform::Collider>(); }
  // Reports the contact directly, so the hips need not be anywhere near the ground. Tests that
  // check the driver's return call Throw first.
  void Touch(SceneObject* ground, Vehicle* car) { test::InjectTriggerContact(*ground, Hips(car)); }
  // Eight metres along the world's z axis, whichever way the car faces.
  void Throw(Vehicle* car) { car->ragdoll->hips->GetTransform().SetPosition(car->GetTransform().Position() + Vector3{0, 0, 8}); }
  // Measured in the car's own space, so the car driving or turning does not count as the driver
  // moving.
  Vector3 HipsOnCar(Vehicle* car) {
    return car->GetTransform().InverseTransformPoint(car->ragdoll->hips->GetTransform().Position());
  }
  // How far the hips are from where they sat when the driver was spawned on the seat.
  float HipsFromSeat(Vehicle* car) { return Vector3::Distance(HipsOnCar(car), seatedHips[car == player ? 0 : 1]); }
  int AdRequests() { return scene.server.Hits(test::RaceCarScene::kAdsPath); }
  // The request reaches the local server on its own thread: frames go on meanwhile.
  bool WaitForAdRequests(int count) {
    // Each turn steps a frame and sleeps a millisecond, up to 2000 turns, so game time can move on
    // by many frames while waiting.
    for (int i = 0; i < 2000 && AdRequests() < count; ++i) {
      harness.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Exact, so a request too many fails as well as one too few.
    return AdRequests() == count;
  }
  bool RaceOverShown() { return !scene.raceOverElement->IsHidden(); }

  // Declared before the scene, which is built from it and so must also be destroyed first.
  test::EngineHarness harness;
  test::RaceCarScene scene{harness, {{0, 0, 20}, {0, 0, 40}, {0, 0, 60}}};
  Vehicle* player = nullptr;
  Vehicle* rival = nullptr;
  SceneObject* groundA = nullptr;
  SceneObject* groundB = nullptr;
  std::vector<Vector3> seatedHips;
};

TEST_F(CrashOutTest, AnOpponentsDriverIsPutBackAfterFiveSecondsOnATenthOfItsTorque) {
  Throw(rival);
  Touch(groundA, rival);
  EXPECT_TRUE(rival->resetPending);
  EXPECT_FLOAT_EQ(rival->carController->EngineTorque(), 110.0f);
  // The two steps bracket the five seconds: nothing has changed at 4.9 s, and all is restored by
  // 5.1 s.
  harness.StepSeconds(4.9);
  EXPECT_FLOAT_EQ(rival->carController->EngineTorque(), 110.0f);
  // Thrown 8 m, so still well off the seat; this shows that the later zero comes from the reset.
  EXPECT_GT(HipsFromSeat(rival), 5.0f);
  harness.StepSeconds(0.2);
  EXPECT_FLOAT_EQ(rival->carController->EngineTorque(), 1100.0f);
  EXPECT_NEAR(HipsFromSeat(rival), 0.0f, 1e-3f);
  EXPECT_FALSE(rival->resetPending);
  EXPECT_EQ(AdRequests(), 0);
}

TEST_F(CrashOutTest, TwoGroundContactsInQuickSuccessionResetOnce) {
  Touch(groundA, rival);
  Touch(groundB, rival);
  harness.Step(3);
  // A contact that started a second reset would cut 110 to 11, and could later restore 110 instead
  // of 1100. The torque checks below catch both.
  Touch(groundA, rival);
  EXPECT_FLOAT_EQ(rival->carController->EngineTorque(), 110.0f);
  harness.StepSeconds(5.2);
  EXPECT_FLOAT_EQ(rival->carController->EngineTorque(), 1100.0f);
}

TEST_F(CrashOutTest, ThePlayersCrashShowsTheRaceOverPanelFourRealSecondsLaterEvenWhilePaused) {
  Touch(groundA, player);
  auto* ground = groundA->GetBehaviour<GroundCollision>();
  EXPECT_TRUE(ground->gameOver);
  EXPECT_FALSE(ground->Enabled());
  // Scaled time now stands still, so the four-second wait can only pass on real time.
  harness.SetTimeScale(0);  // the pause screen
  // 3.9 s and then 0.2 s more bracket the four seconds.
  harness.StepSeconds(3.9);
  EXPECT_EQ(AdRequests(), 0);
  EXPECT_FALSE(RaceOverShown());
  harness.StepSeconds(0.2);
  ASSERT_TRUE(WaitForAdRequests(1));
  harness.StepSeconds(1.1);  // the panel's and the fade's real-time second
  EXPECT_TRUE(RaceOverShown());
  EXPECT_TRUE(scene.gameUiElement->IsHidden());
  platform::Color background = scene.mainCamera->BackgroundColor();
  EXPECT_FLOAT_EQ(background.r, 0.0f);
  EXPECT_FLOAT_EQ(background.g, 0.0f);
  EXPECT_FLOAT_EQ(background.b, 0.0f);
  EXPECT_FLOAT_EQ(background.a, 1.0f);
  EXPECT_FLOAT_EQ(player->carController->EngineTorque(), 1500.0f);  // the player's car is not slowed
}

// A lost race is not driven on by the driving aids, even once the driver is put back; an
// opponent's crash leaves them be.
TEST_F(CrashOutTest, ThePlayersCrashSwitchesTheDrivingAidsOff) {
  auto* assists = player->Object().AddBehaviour<DrivingAssists>();
  // A frame runs with the aids in place before any crash is reported.
  harness.Step();
  Touch(groundA, rival);
  EXPECT_TRUE(assists->Enabled());
  Touch(groundA, player);
  EXPECT_FALSE(assists->Enabled());
  // Zero input has to come back without throttle, which shows that no aid is still adding its own.
  EXPECT_FALSE(DrivingAssists::Assisted({0, 0, 0}).throttle > 0);
}

// Past the line a crash loses nothing: the player's driver is put back as an opponent's is, with
// no advert and no race-over panel over the result.
TEST_F(CrashOutTest, AfterTheFinishThePlayersCrashIsAReset) {
  // Has to come before the contact: the same touch in an unfinished race ends it.
  scene.race->RaceComplete();
  Throw(player);
  Touch(groundA, player);
  EXPECT_FALSE(groundA->GetBehaviour<GroundCollision>()->gameOver);
  EXPECT_TRUE(player->resetPending);
  harness.StepSeconds(5.2);
  EXPECT_NEAR(HipsFromSeat(player), 0.0f, 1e-3f);
  EXPECT_FALSE(RaceOverShown());
  EXPECT_FALSE(scene.gameUiElement->IsHidden());
  EXPECT_EQ(AdRequests(), 0);
}

TEST_F(CrashOutTest, TheBackgroundFadesOverOneRealSecond) {
  platform::Color start = scene.mainCamera->BackgroundColor();
  // Blue must start clearly above zero, or a fall towards black could not be told from no change.
  ASSERT_GT(start.b, 0.2f);
  Touch(groundA, player);
  harness.SetTimeScale(0);
  // Four seconds of waiting and half of the one-second fade, so blue lies strictly between its
  // start and zero.
  harness.StepSeconds(4.5);  // half-way through the fade
  float b = scene.mainCamera->BackgroundColor().b;
  EXPECT_GT(b, 0.0f);
  EXPECT_LT(b, start.b);
}

TEST_F(CrashOutTest, AfterCrashingOutTheSameGroundPutsThePlayerBackAndAnotherEndsTheRaceAgain) {
  Touch(groundA, player);
  harness.StepSeconds(4.2);
  ASSERT_TRUE(WaitForAdRequests(1));
  Throw(player);
  // This ground has already ended the race once, so its second contact takes the reset path.
  Touch(groundA, player);
  EXPECT_TRUE(player->resetPending);
  harness.StepSeconds(5.2);
  EXPECT_NEAR(HipsFromSeat(player), 0.0f, 1e-3f);
  EXPECT_FALSE(player->resetPending);
  // The other ground has seen no crash yet, so the player's touch there counts as a first one.
  Touch(groundB, player);
  EXPECT_TRUE(groundB->GetBehaviour<GroundCollision>()->gameOver);
  harness.StepSeconds(4.2);
  // Requests are counted from the start of the scene, so the second crash brings the total to two.
  EXPECT_TRUE(WaitForAdRequests(2));
}

TEST_F(CrashOutTest, EnableAIMakesThePlayersCrashAReset) {
  player->EnableAI();
  Touch(groundA, player);
  EXPECT_TRUE(player->resetPending);
  // 110 is a tenth of 1100, not of the 1500 seen on the player's car earlier, so the car runs on
  // an opponent's torque by now.
  EXPECT_FLOAT_EQ(player->carController->EngineTorque(), 110.0f);
  EXPECT_FALSE(groundA->GetBehaviour<GroundCollision>()->gameOver);
}

TEST_F(CrashOutTest, OnlyActiveBodyPartsOnTheDriversLayerCount) {
  // Each of the two contacts misses one condition: the wheel is active but on layer 9, the hand is
  // on layer 10 but inactive.
  SceneObject* wheel = harness.CreateObject("Wheel", &player->Object());
  wheel->SetLayer(9);
  test::InjectTriggerContact(*groundA, *wheel->AddBehaviour<platform::SphereCollider>());
  SceneObject* hidden = harness.CreateObject("Hand", player->ragdoll->hips.Get());
  hidden->SetLayer(10);
  auto* hand = hidden->AddBehaviour<platform::SphereCollider>();
  hidden->SetActive(false);
  test::InjectTriggerContact(*groundA, *hand);
  EXPECT_FALSE(groundA->GetBehaviour<GroundCollision>()->gameOver);
  EXPECT_FALSE(player->resetPending);
}

// The limit is exclusive: 79.9 keeps the driver on, while exactly 80 switches it off. An unseen
// driver is off even at 10.
TEST(CrashOutCasesTest, DriversFarFromThePlayerOrUnseenAreSwitchedOff) {
  struct Case {
    float distance;
    bool visible;
    bool driverOn;
  } cases[] = {{79.9f, true, true}, {80.0f, true, false}, {10, false, false}, {200, false, false}};
  for (const auto& c : cases) {
    test::EngineHarness h;
    test::RaceCarScene s(h, {{0, 0, 20}, {0, 0, 40}});
    s.AddCar("Player", false, {0, 0, 0});
    Vehicle* rival = s.AddCar("Rival", true, {c.distance, 0, 0});
    h.Step();
    if (!c.visible) test::InjectVisibility(rival->Object(), false);
    h.StepSeconds(0.35);
    EXPECT_EQ(rival->ragdoll->Object().ActiveSelf(), c.driverOn) << c.distance << (c.visible ? "" : " unseen");
    // The unseen cases go on to be seen again: the driver at 10 comes back, the one at 200 stays
    // off because distance still rules it out.
    if (c.visible) continue;
    test::InjectVisibility(rival->Object(), true);
    h.StepSeconds(0.35);
    EXPECT_EQ(rival->ragdoll->Object().ActiveSelf(), c.distance < 80) << c.distance << " seen again";
  }
}

TEST(CrashOutCasesTest, ASmartColliderIsSolidOnlyNearThePlayerAndSeen) {
  struct Case {
    float distance;
    bool solidOnceSeen;
  } cases[] = {{99, true}, {100, false}};
  for (const auto& c : cases) {
    test::EngineHarness h;
    test::RaceCarScene s(h, {{0, 0, 20}, {0, 0, 40}});
    Vehicle* player = s.AddCar("Player", false, {0, 0, 0});
    SceneObject* rock = h.CreateObject("Rock");
    // Placed relative to the player's car, so that the distance is exactly the case's number.
    rock->GetTransform().SetPosition(player->GetTransform().Position() + Vector3{0, 0, c.distance});
    auto* box = rock->AddBehaviour<platform::BoxCollider>();
    rock->AddBehaviour<SmartCollider>();
    h.Step();
    EXPECT_TRUE(box->IsTrigger()) << c.distance;  // not yet seen
    h.StepSeconds(0.5);
    // At 99 the rock is near enough, yet half a second changes nothing: being close does not make
    // it solid until it is seen.
    EXPECT_TRUE(box->IsTrigger()) << c.distance;
    test::InjectVisibility(*rock, true);
    h.StepSeconds(0.45);
    // Seen, the rock turns solid at 99 but stays a trigger at exactly 100.
    EXPECT_EQ(!box->IsTrigger(), c.solidOnceSeen) << c.distance;
    test::InjectVisibility(*rock, false);
    h.StepSeconds(0.45);
    EXPECT_TRUE(box->IsTrigger()) << c.distance;
  }
}

}  // namespace
}  // namespace ragdash
