/*
 * Checks what a race sounds like by running scenes against an audio device that makes no sound but
 * reports which clips play, at what pitch, volume and pan. The small tests build a fresh single
 * car, force its speed or its surroundings, step the engine and then read the device back. The
 * larger ones load menu and race scenes and follow music, engines and jingles through pausing,
 * laps and finishes. Two kinds of evidence are used: the voices playing now, for loops, and the
 * history of what was played, for short one-off sounds. History builds up across steps, so several
 * tests clear it just before the event they measure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/RaceInfo.h"
#include "frontend/PausePanel.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/time/Engine.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/VehicleInputSource.h"
#include "platform/render/Camera.h"
#include "race/CameraShake.h"
#include "race/CarSounds.h"
#include "race/CircuitRace.h"
#include "race/Globals.h"
#include "race/LastManStandingRace.h"
#include "support/EngineHarness.h"
#include "support/GameWorld.h"
#include "support/RaceCarScene.h"
#include "support/TestTrack.h"

namespace ragdash {
namespace {

using platform::AudioClip;
using platform::NullAudioDevice;
using platform::SceneObject;
using platform::Vector3;

// The samples are a constant filler, because the tests tell clips apart by name alone. A name
// given here must match the one later looked up in the device's voices or history.
AudioClip Clip(const char* name) { return AudioClip::FromSamples(name, 100, 1, std::vector<float>(50, 0.1f)); }

// One car on flat ground (tagged as asked), heard through a null device, with its sounds' clips
// named after what they are.
struct CarOnGround {
  // Registers the device and physics first, then builds ground, car and sounds, and ends with
  // steps that let the car settle. Tests therefore start from a car at rest and change only what
  // they measure.
  explicit CarOnGround(const std::string& groundTag = "") {
    harness.Engine().SetService<platform::AudioDevice>(device);
    platform::PhysicsWorld::Install(harness.Engine());
    ground = harness.CreateObject("Ground");
    ground->SetTag(groundTag);
    ground->GetTransform().SetPosition({0, -0.5f, 0});
    // The box is 1 high and centred at y = -0.5, so its top lies at y = 0, the height at which the
    // car is built.
    ground->AddBehaviour<platform::BoxCollider>()->SetSize({400, 1, 400});
    car = test::BuildTestCar(harness.Scene(), {0, 0, 0});
    controller = car->GetBehaviour<platform::VehicleController>();
    // The tests set throttle and brake on the controller directly, so it is taken off player
    // control.
    controller->SetPlayerControlled(false);
    body = car->GetBehaviour<platform::RigidBody>();
    sounds = car->AddBehaviour<CarSounds>();
    sounds->engineClip = Clip("engine");
    sounds->squealClip = Clip("squeal");
    sounds->rumbleClip = Clip("rumble");
    sounds->impactClip = Clip("impact");
    sounds->thudClip = Clip("thud");
    sounds->seatBreakClip = Clip("seat");
    // One wheel object for each corner, parented to the car, so these positions are relative to it
    // and the wheels move with it.
    for (Vector3 at : {Vector3{-0.8f, -0.35f, 1.3f}, Vector3{0.8f, -0.35f, 1.3f}, Vector3{-0.8f, -0.35f, -1.3f},
                       Vector3{0.8f, -0.35f, -1.3f}}) {
      SceneObject* wheel = harness.CreateObject("Wheel", car);
      wheel->GetTransform().SetLocalPosition(at);
      sounds->wheels.emplace_back(wheel);
    }
    harness.Step(30);  // settled on its springs
  }

  // The voice playing `clip`, if one does.
  std::optional<NullAudioDevice::VoiceState> Playing(const std::string& clip) const {
    // Returns a copy of the first matching voice's state. It is a snapshot: after another step,
    // ask again to see new values.
    for (const auto& [voice, state] : device->PlayingVoices())
      if (state.clip == clip) return state;
    return std::nullopt;
  }

  // Owns the scene objects that the raw pointers below refer to, so those pointers are good only
  // while this struct lives. The device is initialised before the constructor body runs, which is
  // why the body can register it at once.
  test::EngineHarness harness;
  std::shared_ptr<NullAudioDevice> device = std::make_shared<NullAudioDevice>();
  SceneObject* ground = nullptr;
  SceneObject* car = nullptr;
  platform::VehicleController* controller = nullptr;
  platform::RigidBody* body = nullptr;
  CarSounds* sounds = nullptr;
};

TEST(RaceSoundsTest, EngineSpeedThrottleSlideAndGroundChooseTheClipsTheirPitchAndVolume) {
  struct Case {
    const char* name;
    float kmh;         // forward
    float slide;       // sideways, m/s
    float throttle;
    float brake;
    const char* ground;
    int gear;
    // A pitch of 0 skips both engine checks, as in the rows about slides, ground and braking. A 0
    // for squeal or rumble is a real expectation: that loop must be absent.
    float pitch, volume;   // of the engine loop, before its level in the mix
    float squeal, rumble;  // volumes likewise; 0: that loop is not playing
  };
  // Top speed 180 km/h: the box shifts at 36, 68, 101 and 137 km/h.
  const Case cases[] = {
      {"idling", 0, 0, 0, 0, "", 1, 0.72f, 0.36f, 0, 0},
      {"revving at a standstill", 0, 0, 1, 0, "", 1, 1.10f, 0.85f, 0, 0},
      {"top of first gear", 35, 0, 1, 0, "", 1, 1.63f, 0.99f, 0, 0},
      {"just after the shift to second: the revs drop", 37, 0, 1, 0, "", 2, 1.12f, 0.86f, 0, 0},
      {"half throttle near the top of third", 100, 0, 0.5f, 0, "", 3, 1.61f, 0.80f, 0, 0},
      {"flat out at top speed", 180, 0, 1, 0, "", 5, 1.65f, 1.0f, 0, 0},
      {"reversing counts like driving", -20, 0, -1, 0, "", 1, 1.26f, 0.89f, 0, 0},
      {"a small slide does not squeal", 60, 1.5f, 0.5f, 0, "", 2, 0, 0, 0, 0},
      {"a slide squeals, louder the faster", 60, 5, 0.5f, 0, "", 2, 0, 0, 0.5f, 0},
      {"a full slide", 60, 10, 0.5f, 0, "", 2, 0, 0, 1, 0},
      {"grass rumbles under all four wheels", 50, 0, 0.5f, 0, "Grass", 2, 0, 0, 0, 0.82f},
      {"so do kerbs", 50, 0, 0.5f, 0, "Kerb", 2, 0, 0, 0, 0.82f},
      {"crawling over grass is quiet", 4, 0, 0.2f, 0, "Grass", 1, 0, 0, 0, 0},
      {"braking hard at speed scrubs the tyres", 90, 0, 0, 1, "", 3, 0, 0, 0.67f, 0},
      {"braking gently at town speed does not", 30, 0, 0, 0.3f, "", 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each row, so that no gear, speed or running loop carries over from the row
    // before.
    CarOnGround world(c.ground);
    world.controller->SetThrottle(c.throttle);
    world.controller->SetBrake(c.brake);
    world.controller->SetMaxSpeed(180);
    world.controller->SetEngineTorque(0);  // the speed and the slide stay where the case puts them
    world.controller->SetTyreGrip(0);
    for (int frame = 0; frame < 2; ++frame) {
      // Set again before each step, so that whatever the physics did to the speed in the last one
      // does not count. The table is in km/h and the body in m/s: 180 / 3.6 = 50 along z, with the
      // slide along x.
      world.body->SetVelocity({c.slide, 0, c.kmh / 3.6f});
      world.harness.Step();
    }
    EXPECT_EQ(world.sounds->Tone().gear, c.gear);
    auto engine = world.Playing("engine");
    // The state is dereferenced below, so a missing engine loop has to end the test here.
    ASSERT_TRUE(engine);
    EXPECT_TRUE(engine->loop);
    if (c.pitch > 0) {
      EXPECT_NEAR(engine->pitch, c.pitch, 0.03f);
      // Scaled by the car's own mix level, so the table holds relative volumes: idling expects
      // 0.36 of engineVolume, and changing that level leaves the table valid.
      EXPECT_NEAR(engine->volume, c.volume * world.sounds->engineVolume, 0.015f);
    }
    auto squeal = world.Playing("squeal");
    // Compares both ways: a slide of 5 m/s must start the loop, and one of 1.5 m/s must leave it
    // off, not merely quiet.
    EXPECT_EQ(squeal.has_value(), c.squeal > 0);
    if (squeal) {
      EXPECT_NEAR(squeal->volume, c.squeal * world.sounds->squealVolume, 0.03f);
    }
    auto rumble = world.Playing("rumble");
    EXPECT_EQ(rumble.has_value(), c.rumble > 0);
    if (rumble) {
      EXPECT_NEAR(rumble->volume, c.rumble * world.sounds->rumbleVolume, 0.03f);
    }
  }
}

TEST(RaceSoundsTest, AnOpponentIsHeardFullyNearTheCameraFadingToNothingFarAway) {
  // Near 5 m, far 90 m, as the race cars have it.
  const float distances[] = {0, 5, 10, 20, 40, 80, 89.9f, 90, 200};
  float previous = 2;
  for (float d : distances) {
    const float gain = CarSoundModel::DistanceGain(d, 5, 90);
    SCOPED_TRACE(d);
    if (d <= 5) {
      EXPECT_EQ(gain, 1);
    } else if (d >= 90) {
      EXPECT_EQ(gain, 0);
    } else {
      // At 10 m the previous gain is the 1 found at 5 m, so the fade must have begun by then. At
      // 89.9 m something must still be left, though 90 m gives exactly 0.
      EXPECT_LT(gain, previous);
      EXPECT_GT(gain, 0);
    }
    previous = gain;
  }
  // A straight-line fade would give (90 - 20) / 85, about 0.82, at 20 m, so this demands a curve
  // that drops quickly at first.
  EXPECT_LT(CarSoundModel::DistanceGain(20, 5, 90), 0.5f) << "a car four lengths away is well under the player's own";
}

TEST(RaceSoundsTest, ACarIsHeardFromItsSideOfTheCamera) {
  struct Case {
    const char* name;
    Vector3 camera;  // looking along +z, its right is +x
    float yaw;       // of the camera, degrees
    int side;        // -1 left, 0 middle, 1 right
  };
  // The car stands at x = 0. From a camera at x = 15 facing +z it is 15 m to the left, so -1. In
  // the last row the camera is at x = -15 but faces -z, which makes its right -x, so a car towards
  // +x is again on its left.
  const Case cases[] = {
      {"straight ahead", {0, 2, -20}, 0, 0},
      {"the car to the camera's left", {15, 2, -10}, 0, -1},
      {"the car to the camera's right", {-15, 2, -10}, 0, 1},
      {"the camera turned round: left and right swap", {-15, 2, 10}, 180, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CarOnGround world;
    SceneObject* camera = world.harness.CreateObject("Camera");
    camera->SetTag(platform::Camera::kMainCameraTag);
    camera->AddBehaviour<platform::Camera>();
    camera->GetTransform().SetPosition(c.camera);
    camera->GetTransform().SetEulerAngles({0, c.yaw, 0});
    world.controller->SetThrottle(1);
    // Two steps are enough for the engine voice to be placed, and too few for the car to drive
    // away from the spot the cases assume.
    world.harness.Step(2);
    auto engine = world.Playing("engine");
    ASSERT_TRUE(engine);
    if (c.side == 0) {
      EXPECT_NEAR(engine->pan, 0, 0.05f);
    } else {
      // Multiplying by the side folds left and right into one check: a pan of -0.5 with side -1
      // gives 0.5, while a pan to the wrong side turns negative and fails.
      EXPECT_GT(engine->pan * static_cast<float>(c.side), 0.3f) << engine->pan;
    }
    EXPECT_LE(std::fabs(engine->pan), world.sounds->panWidth);
    world.sounds->Hit(8000, false);  // a hit comes from the same side
    // No step comes between the hit and this lookup, so the impact voice must be playing, and
    // already panned, when Hit returns.
    std::optional<NullAudioDevice::VoiceState> hit = world.Playing("impact");
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(hit->pan, engine->pan);
  }
}

TEST(RaceSoundsTest, AHitIsLouderAndShakesTheCameraHarderTheHarderTheCarStrikesABarrier) {
  // Holds the speed put in and the two values measured, which are compared across runs once all of
  // them are done.
  struct Result {
    float speed;
    float volume = 0;
    float shake = 0;
  };
  // The speeds must stay in rising order, since each result is compared with the one before it,
  // and the first must be the silent nudge.
  std::vector<Result> results = {{0.2f}, {3}, {8}, {16}};
  for (Result& r : results) {
    SCOPED_TRACE(r.speed);
    CarOnGround world;
    SceneObject* barrier = world.harness.CreateObject("Barrier");
    barrier->GetTransform().SetPosition({0, 0.5f, 4.0f});
    barrier->AddBehaviour<platform::BoxCollider>()->SetSize({10, 1, 0.6f});
    // CarOnGround creates no Globals, so this test adds one and names the car as the player.
    auto* globals = world.harness.CreateObject("Globals")->AddBehaviour<Globals>();
    globals->playerTransform = world.car;
    SceneObject* camera = world.harness.CreateObject("Camera");
    camera->GetTransform().SetPosition({0, 3, -8});
    auto* shake = camera->AddBehaviour<CameraShake>();
    world.harness.Step();
    // Drops whatever was played while the scene was set up, so an impact found below comes from
    // the run at the barrier.
    world.device->ClearHistory();
    world.body->SetVelocity({0, 0, r.speed});
    // The speed is given once and the car then coasts. The loop ends in the frame of the first
    // impact, so later bounces count for neither volume nor shake; a nudge that makes no sound
    // runs all 90 frames.
    for (int frame = 0; frame < 90 && r.volume == 0; ++frame) {
      world.harness.Step();
      for (const auto& played : world.device->History())
        if (played.clip == "impact") r.volume = played.volume;
      r.shake = std::max(r.shake, shake->Strength());
    }
    EXPECT_FLOAT_EQ(world.harness.Engine().Time().TimeScale(), 1);  // the feel leaves time alone
  }
  EXPECT_EQ(results[0].volume, 0) << "a nudge is silent";
  EXPECT_EQ(results[0].shake, 0) << "and does not shake";
  // The first comparison is with the nudge's zeros, so 3 m/s must already be heard and felt.
  for (std::size_t i = 1; i < results.size(); ++i) {
    EXPECT_GT(results[i].volume, results[i - 1].volume) << results[i].speed << " m/s";
    EXPECT_GT(results[i].shake, results[i - 1].shake) << results[i].speed << " m/s";
  }
  EXPECT_LE(results.back().volume, 1);
}

TEST(RaceSoundsTest, ACrashThatThrowsTheDriverOutSoundsTheHitTheSeatBreakingAndTheDriversThuds) {
  test::EngineHarness h;
  platform::PhysicsWorld::Install(h.Engine());
  platform::VehicleInput full{1, 0, 0};
  // The source hands out the same input whenever it is asked. The lambda refers to the local
  // variable, which must therefore outlive the stepping.
  h.Engine().SetService<platform::VehicleInputSource>(
      std::make_shared<platform::VehicleInputSource>([&] { return full; }));
  test::OvalTrack{}.BuildGround(h.Scene());
  test::RaceCarScene scene(h, {{0, 0, 150}, {0, 0, 160}});
  auto device = std::make_shared<NullAudioDevice>();
  h.Engine().SetService<platform::AudioDevice>(device);
  SceneObject* barrier = h.CreateObject("Barrier");
  barrier->GetTransform().SetPosition({0, 0.5f, 0});
  barrier->AddBehaviour<platform::BoxCollider>()->SetSize({20, 1, 0.5f});
  // The car starts 45 m from the barrier's centre, a run-up long enough to reach the speed that
  // breaks the seat.
  Vehicle* player = scene.AddCar("Player", false, {0, 0, -45});
  auto* sounds = player->Object().AddBehaviour<CarSounds>();
  // Only the one-off clips are set, so this car's loops add nothing to the history read below.
  sounds->impactClip = Clip("impact");
  sounds->thudClip = Clip("thud");
  sounds->seatBreakClip = Clip("seat");
  h.StepSeconds(6);
  ASSERT_TRUE(player->ragdoll->seatAttachment->IsBroken()) << "the crash throws the driver out";
  std::vector<std::string> heard;
  // Runs of the same clip are folded into one entry: impact, impact, seat, thud, thud becomes
  // impact, seat, thud.
  for (const auto& played : device->History())
    if (heard.empty() || heard.back() != played.clip) heard.push_back(played.clip);
  // Gives the position of the clip's first entry, or the list's size if it was not heard. That is
  // why being less than the size serves as the test for presence.
  auto at = [&](const std::string& clip) { return std::find(heard.begin(), heard.end(), clip) - heard.begin(); };
  ASSERT_LT(at("impact"), static_cast<long>(heard.size())) << testing::PrintToString(heard);
  ASSERT_LT(at("seat"), static_cast<long>(heard.size())) << testing::PrintToString(heard);
  ASSERT_LT(at("thud"), static_cast<long>(heard.size())) << testing::PrintToString(heard);
  EXPECT_LT(at("seat"), at("thud")) << "thuds come once the driver is out: " << testing::PrintToString(heard);
}

TEST(RaceSoundsTest, ARaceScenePlaysItsBedEnginesAndJinglesAndPauseSilencesAllOfItButTheMenuMusic) {
  test::GameWorld world;
  // Graphics and input choices are stored before the menu loads, so the scene starts with them
  // already made.
  DataManager::Of(world.Engine()).SetGraphics(SelectedGraphics::Low);
  DataManager::Of(world.Engine()).SetInputTypeSelected(true);
  DataManager::Of(world.Engine()).SetSelectedInputType(InputType::Buttons);
  world.Load("Menu");
  auto playing = [&](const std::string& clip) {
    for (const auto& [voice, state] : world.audio->PlayingVoices())
      if (state.clip == clip) return std::optional(state);
    return std::optional<NullAudioDevice::VoiceState>();
  };
  world.harness.Step();
  auto music = playing("music_menu");
  ASSERT_TRUE(music) << "the menu plays its music";
  EXPECT_TRUE(music->loop);

  // Saved before the scene loads, and naming the same scene that is loaded next.
  DataManager::Of(world.Engine()).SaveCurrentRaceInfo(
      RaceInfo("Forest", 2, 5, "Race_Forest", std::nullopt, RaceMode::Circuit, Reward(500, 0), false));
  world.Load("Race_Forest");
  world.harness.StepSeconds(2);
  EXPECT_FALSE(playing("music_menu")) << "the music ends with the menu";
  auto bed = playing("ambient_forest");
  ASSERT_TRUE(bed) << "each track has its ambient bed";
  EXPECT_TRUE(bed->loop);
  EXPECT_GT(bed->volume, 0);
  auto theme = playing("music_forest");
  ASSERT_TRUE(theme) << "each track plays its theme's music";
  EXPECT_TRUE(theme->loop);
  EXPECT_EQ(theme->group, platform::AudioGroup::Music);
  EXPECT_EQ(bed->group, platform::AudioGroup::Effects);
  auto& player = *Globals::instance->playerTransform->GetBehaviour<CarSounds>();
  ASSERT_NE(player.EngineOutput(), nullptr);
  EXPECT_EQ(world.audio->PlayingClip(player.EngineOutput()->Voice()), "engine");
  EXPECT_TRUE(player.EngineAudible());

  // Of the five opponents, the three nearest the camera are heard.
  world.harness.StepSeconds(4);  // the field has spread out
  std::vector<CarSounds*> opponents;
  for (CarSounds* car : world.Engine().FindBehaviours<CarSounds>())
    if (car != &player) opponents.push_back(car);
  ASSERT_EQ(opponents.size(), 5u);
  // No step is taken between this sort and the checks, so the ranking matches the distances the
  // last frame left behind.
  std::sort(opponents.begin(), opponents.end(), [](auto* a, auto* b) { return a->Distance() < b->Distance(); });
  for (std::size_t i = 0; i < opponents.size(); ++i) {
    // Both conditions count: one of the three nearest is still silent beyond its far distance, and
    // the fourth is silent however near it is.
    const bool inRange = opponents[i]->Distance() < opponents[i]->farDistance;
    EXPECT_EQ(opponents[i]->EngineAudible(), i < 3 && inRange) << i << " at " << opponents[i]->Distance() << " m";
  }
  // A voice the device no longer knows counts as volume 0, so a silent opponent may have either a
  // stopped voice or a muted one.
  auto engineVolume = [&](CarSounds* car) {
    auto state = world.audio->State(car->EngineOutput()->Voice());
    return state ? state->volume : 0.0f;
  };
  EXPECT_GT(engineVolume(opponents[0]), 0);
  EXPECT_EQ(engineVolume(opponents[3]), 0) << "the fourth nearest is not heard";
  EXPECT_EQ(engineVolume(opponents[4]), 0);

  // Paused: every race sound is silent, the pause screen's music is not.
  world.Engine().FindBehaviours<PausePanel>().front()->ShowPanel();
  world.harness.Step(3);
  // Only voices still playing are looked at, so a race loop may pass by being muted or by being
  // gone. The resume checks below then need the bed and the player's engine to be heard again.
  for (const auto& [voice, state] : world.audio->PlayingVoices()) {
    if (state.clip == "engine" || state.clip == "ambient_forest" || state.clip == "tyre_squeal" ||
        state.clip == "rumble" || state.clip == "music_forest") {
      EXPECT_EQ(state.volume, 0) << state.clip;
    }
  }
  ASSERT_TRUE(playing("music_menu")) << "the pause screen plays the menus' music";
  EXPECT_GT(playing("music_menu")->volume, 0);
  EXPECT_EQ(playing("music_menu")->group, platform::AudioGroup::Music);
  world.Engine().FindBehaviours<PausePanel>().front()->HidePanel();
  world.harness.Step(3);
  EXPECT_FALSE(playing("music_menu")) << "and stops it on resume";
  EXPECT_GT(playing("ambient_forest")->volume, 0) << "and they come back on resume";
  EXPECT_GT(world.audio->State(player.EngineOutput()->Voice())->volume, 0);

  // A lap, then the last one: a jingle each.
  auto& race = *world.Engine().FindBehaviours<CircuitRace>().front();
  world.audio->ClearHistory();
  // Laps are reported straight to the race, so nobody has to drive round the track.
  race.LapComplete();
  world.harness.Step();
  auto jingles = [&] {
    std::vector<std::string> out;
    for (const auto& played : world.audio->History())
      if (played.clip == "lap" || played.clip == "finish") out.push_back(played.clip);
    return out;
  };
  EXPECT_EQ(jingles(), std::vector<std::string>{"lap"});
  while (!race.state.raceComplete) race.LapComplete();
  world.harness.Step();
  // The history was not cleared after the first lap, so the list still starts with its jingle. The
  // lap that ends the race must add the finish alone, not a lap jingle as well.
  EXPECT_EQ(jingles(), (std::vector<std::string>{"lap", "finish"}));

  // Back in the menu with the game's time still stopped, the music plays on.
  world.harness.SetTimeScale(0);
  world.Load("Menu");
  // Stopped again after the load, so the check holds whether or not loading a scene changes the
  // time scale.
  world.harness.SetTimeScale(0);
  world.harness.Step(3);
  ASSERT_TRUE(playing("music_menu"));
  EXPECT_GT(playing("music_menu")->volume, 0);
}

// The jingles follow whichever kind of race the mode runs: a sprint's finish, an elimination
// race's laps and its end, a time trial's laps and its last.
TEST(RaceSoundsTest, EveryModesLapsAndFinishHaveTheirJingles) {
  struct Case {
    RaceMode mode;
    int laps;                        // lap reports before the race is completed
    std::vector<std::string> heard;  // jingles, in order
  };
  // In a time trial the second report is also the last lap, so it gives the finish instead of a
  // lap jingle. The elimination race sounds a lap for both reports, and its finish comes from the
  // separate call below.
  const Case cases[] = {{RaceMode::Sprint, 1, {"finish"}},
                        {RaceMode::LastManStanding, 2, {"lap", "lap", "finish"}},
                        {RaceMode::TimeTrial, 2, {"lap", "finish"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.mode));
    test::GameWorld world;
    DataManager::Of(world.Engine()).SetGraphics(SelectedGraphics::Low);
    DataManager::Of(world.Engine()).SetInputTypeSelected(true);
    DataManager::Of(world.Engine()).SetSelectedInputType(InputType::Buttons);
    DataManager::Of(world.Engine()).SaveCurrentRaceInfo(
        RaceInfo("Forest", 2, 5, "Race_Forest", std::nullopt, c.mode, Reward(500, 0), false));
    world.Load("Race_Forest");
    world.harness.StepSeconds(1);
    IRace* race = Globals::instance->CurrentRace();
    ASSERT_NE(race, nullptr);
    world.audio->ClearHistory();
    for (int lap = 0; lap < c.laps; ++lap) {
      race->LapComplete();
      // A step after each report gives every lap its own frame in which to play its jingle.
      world.harness.Step();
    }
    // The cast succeeds only for the elimination race, which is ended by hand here; the other
    // modes must have finished through their lap reports.
    if (auto* elimination = dynamic_cast<LastManStandingRace*>(race)) elimination->RaceComplete();
    world.harness.Step();
    std::vector<std::string> heard;
    for (const auto& played : world.audio->History())
      if (played.clip == "lap" || played.clip == "finish") heard.push_back(played.clip);
    // Comparing whole lists checks the order and also that no jingle is missing or played twice.
    EXPECT_EQ(heard, c.heard);
  }
}

}  // namespace
}  // namespace ragdash
