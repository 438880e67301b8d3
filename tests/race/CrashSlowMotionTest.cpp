#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "frontend/PausePanel.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/Engine.h"
#include "platform/physics/Joint.h"
#include "platform/render/FollowCamera.h"
#include "platform/system/HeadlessSystemServices.h"
#include "race/CarSounds.h"
#include "race/CrashSlowMotion.h"
#include "race/Globals.h"
#include "race/Vehicle.h"
#include "support/GameWorld.h"

namespace ragdash {
namespace {

using platform::Vector3;

// A real race scene a few seconds in, its player's driver about to be thrown out.
class CrashSlowMotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.StartRace("Canyon", "Race_Canyon");
    world.harness.StepSeconds(3);
    player = Globals::instance->playerTransform->GetBehaviour<Vehicle>();
    slow = world.Engine().FindBehaviours<CrashSlowMotion>().front();
  }
  // Tears the seat: the hips put well beside the car.
  void Throw(Vehicle& car) {
    car.ragdoll->hips->GetTransform().SetPosition(car.GetTransform().Position() + Vector3{0, 3, 8});
    for (int frame = 0; frame < 30 && !car.ragdoll->seatAttachment->IsBroken(); ++frame) world.harness.Step();
    ASSERT_TRUE(car.ragdoll->seatAttachment->IsBroken());
  }
  float Scale() { return world.Engine().Time().TimeScale(); }

  test::GameWorld world;
  Vehicle* player = nullptr;
  CrashSlowMotion* slow = nullptr;
};

TEST_F(CrashSlowMotionTest, ThePlayersThrowEasesToAThirdOfRealTimeAndBackWithTheSoundPitchedDown) {
  ASSERT_EQ(Scale(), 1);
  Throw(*player);
  const CarSounds* sounds = player->Object().GetBehaviour<CarSounds>();
  ASSERT_NE(sounds, nullptr);
  // Real seconds after the throw: the clock as wanted, and the engine's voice as low as the clock is slow.
  struct Moment {
    double at;
    float low, high;
  } moments[] = {{0.1, 0.4f, 0.95f}, {0.6, 0.32f, 0.34f}, {1.3, 0.32f, 0.34f}, {1.8, 0.4f, 0.95f}, {2.4, 1, 1}, {4, 1, 1}};
  double now = 0;
  float slowest = 1;
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.at);
    while (now < m.at - 1e-9) {
      world.harness.Step();
      now += world.Engine().Time().UnscaledDeltaTime();
      slowest = std::min(slowest, Scale());
    }
    EXPECT_GE(Scale(), m.low);
    EXPECT_LE(Scale(), m.high);
    auto voice = world.audio->State(sounds->EngineOutput()->Voice());
    ASSERT_TRUE(voice.has_value());
    EXPECT_NEAR(voice->pitch, platform::AudioDevice::ClampPitch(sounds->EngineOutput()->Pitch() * std::sqrt(Scale())), 1e-3f);
  }
  EXPECT_NEAR(slowest, slow->slowScale, 0.01f);
  // The race camera follows the flying driver all the while.
  auto* camera = Globals::instance->followCam->GetBehaviour<platform::FollowCamera>();
  EXPECT_EQ(camera->FollowTarget(), player->ragdoll->hips.Get());
  EXPECT_EQ(camera->LookAtTarget(), player->ragdoll->hips.Get());
}

TEST_F(CrashSlowMotionTest, APauseDuringTheSlowMotionEndsItAndTheGameResumesAtRealTime) {
  Throw(*player);
  world.harness.StepSeconds(0.5);
  ASSERT_LT(Scale(), 0.5f);
  auto* pause = world.Engine().FindBehaviours<PausePanel>().front();
  pause->ShowPanel();
  world.harness.StepSeconds(1);
  EXPECT_EQ(Scale(), 0) << "paused is paused";
  pause->HidePanel();
  world.harness.StepSeconds(0.2);
  EXPECT_EQ(Scale(), 1);
  EXPECT_FALSE(slow->IsActive());
  world.harness.StepSeconds(2);
  EXPECT_EQ(Scale(), 1);
}

// The throw is felt once, in the hand (the phone's vibration or the gamepad's rumble); an
// opponent's throw is only seen, and nothing is felt with vibration switched off.
TEST_F(CrashSlowMotionTest, ThePlayersThrowBuzzesTheDeviceOnce) {
  auto& services = dynamic_cast<platform::HeadlessSystemServices&>(platform::SystemServices::Of(world.Engine()));
  Vehicle* opponent = nullptr;
  for (Vehicle* car : Vehicle::AllEnabled(world.Engine()))
    if (car->isAI) opponent = car;
  ASSERT_NE(opponent, nullptr);
  Throw(*opponent);
  world.harness.StepSeconds(0.5);
  EXPECT_TRUE(services.Vibrations().empty()) << "an opponent's throw";
  Throw(*player);
  world.harness.StepSeconds(3);
  EXPECT_EQ(services.Vibrations(), std::vector<int>{slow->vibrationMilliseconds});
}

TEST_F(CrashSlowMotionTest, WithVibrationSwitchedOffTheThrowIsOnlySeen) {
  DataManager::Of(world.Engine()).SetVibration(false);
  Throw(*player);
  world.harness.StepSeconds(1);
  const auto& services = dynamic_cast<platform::HeadlessSystemServices&>(platform::SystemServices::Of(world.Engine()));
  EXPECT_TRUE(services.Vibrations().empty());
}

TEST_F(CrashSlowMotionTest, AnOpponentThrownCloseAheadGetsAGlanceAndThePlayerKeepsTheWheel) {
  auto* camera = Globals::instance->followCam->GetBehaviour<platform::FollowCamera>();
  // An opponent put in front of the camera, beside the player's car, where it is seen.
  Vehicle* ahead = nullptr;
  for (Vehicle* car : Vehicle::AllEnabled(world.Engine()))
    if (car->isAI) ahead = car;
  ASSERT_NE(ahead, nullptr);
  Vector3 forward = camera->GetTransform().Forward();
  forward = Vector3{forward.x, 0, forward.z}.Normalized();
  ahead->GetTransform().SetPosition(player->GetTransform().Position() + forward * 14 + Vector3{0, 0.5f, 0});
  ahead->GetTransform().SetRotation(player->GetTransform().Rotation());
  world.harness.StepSeconds(0.7);
  ASSERT_TRUE(ahead->visible);
  ASSERT_TRUE(ahead->ragdoll->Object().ActiveSelf());
  // Thrown straight up, so that it stays ahead of the camera.
  ahead->ragdoll->hips->GetTransform().SetPosition(ahead->ragdoll->hips->GetTransform().Position() + Vector3{0, 2, 0});
  for (int frame = 0; frame < 30 && !slow->IsGlancing(); ++frame) world.harness.Step();
  ASSERT_TRUE(slow->IsGlancing());
  EXPECT_EQ(camera->LookAtTarget(), ahead->ragdoll->hips.Get());
  EXPECT_EQ(camera->FollowTarget(), player->ragdoll->hips.Get()) << "the camera stays behind the player";
  EXPECT_EQ(Scale(), 1) << "an opponent's crash does not slow the race";
  EXPECT_FALSE(player->isAI);
  world.harness.StepSeconds(slow->glanceSeconds + 0.1);
  EXPECT_FALSE(slow->IsGlancing());
  EXPECT_EQ(camera->LookAtTarget(), player->ragdoll->hips.Get());
}

}  // namespace
}  // namespace ragdash
