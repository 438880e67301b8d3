#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/time/Engine.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/input/HeadlessInputDevice.h"
#include "platform/input/KeyCode.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/Slider.h"
#include "frontend/PausePanel.h"
#include "race/CrashReplay.h"
#include "race/Globals.h"
#include "race/IRace.h"
#include "race/RaceManager.h"
#include "race/RaceOverPanel.h"
#include "race/Vehicle.h"
#include "support/AllocationCounter.h"
#include "support/GameWorld.h"
#include "support/ScreenLayout.h"

namespace ragdash {
namespace {

using platform::Vector3;

// A real race scene with its opponents racing, its replay recording.
class CrashReplayTest : public ::testing::Test {
 protected:
  // The pointer belongs to the loaded scene. Taking front() requires the scene to hold at least
  // one replay.
  void SetUp() override {
    world.StartRace("Canyon", "Race_Canyon");
    replay = world.Engine().FindBehaviours<CrashReplay>().front();
  }

  // Poses come out in the order of Tracked(), so two lists can be compared index by index as long
  // as that list has not changed.
  std::vector<CrashReplay::Pose> PosesNow() const {
    std::vector<CrashReplay::Pose> out;
    for (const auto& object : replay->Tracked())
      out.push_back({object->GetTransform().Position(), object->GetTransform().Rotation()});
    return out;
  }

  static void ExpectSame(const std::vector<CrashReplay::Pose>& got, const std::vector<CrashReplay::Pose>& want,
                         const char* what) {
    // The size check comes first because the loop indexes both lists with one counter. A fatal
    // failure here leaves only this helper; the calling test goes on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_LT(Vector3::Distance(got[i].position, want[i].position), 1e-3f) << what << ", object " << i;
      // The same turn, whichever sign the quaternion carries.
      const auto& a = got[i].rotation;
      const auto& b = want[i].rotation;
      // For unit quaternions the dot product is the cosine of half the angle between the turns. A
      // bound of 1 - 1e-5 allows a half angle of about 0.0045 radians, so roughly half a degree in
      // all.
      EXPECT_GT(std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), 1 - 1e-5f) << what << ", object " << i;
    }
  }

  test::GameWorld world;
  CrashReplay* replay = nullptr;
};

TEST_F(CrashReplayTest, ThePosesPlayedBackAreThePosesRecorded) {
  // Ten seconds of racing: the ring has gone round, keeping the last eight.
  struct Seen {
    double time;
    std::vector<CrashReplay::Pose> poses;
  };
  std::vector<Seen> seen;
  for (int frame = 0; frame < 600; ++frame) {
    world.harness.Step();
    seen.push_back({world.Engine().Time().Time(), PosesNow()});
  }
  // Every car of the race with its driver's ten bodies and its four wheels.
  ASSERT_EQ(replay->Tracked().size(), 6u * (1 + 10 + 4));
  EXPECT_NEAR(replay->Duration(), 8.0f, 0.05f);
  const double newest = seen.back().time;
  // Hold takes seconds from the start of the recording, while the noted frames carry engine time.
  // Subtracting this converts one to the other.
  const double oldest = newest - replay->Duration();
  // Taken before the first Hold moves anything, to prove later that stopping the playback puts the
  // race back.
  const std::vector<CrashReplay::Pose> live = PosesNow();

  int checked = 0;
  for (const Seen& s : seen) {
    // The counter rises for each frame inside the recorded span, but only every 97th is compared.
    // About 480 frames fit into eight seconds, so indices 0, 97, 194, 291 and 388 are tested. The
    // small tolerance keeps rounding from dropping the oldest frame.
    if (s.time < oldest - 1e-9 || (checked++ % 97) != 0) continue;
    SCOPED_TRACE(s.time);
    replay->Hold(static_cast<float>(s.time - oldest));
    ExpectSame(PosesNow(), s.poses, "on the sample");
    world.harness.Step();  // and a frame later, held, still there
    ExpectSame(PosesNow(), s.poses, "held");
  }
  // Counts the frames found inside the span, not the poses compared, and so catches a recording
  // much shorter than expected.
  EXPECT_GE(checked, 400);
  replay->StopPlayback();
  ExpectSame(PosesNow(), live, "after the playback, the race as it was");
  EXPECT_EQ(world.Engine().Time().TimeScale(), 1);
}

TEST_F(CrashReplayTest, RecordingARunningRaceAllocatesNothingOnceTheRingIsUp) {
  if (!test::AllocationsCounted()) GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
  world.harness.Step(120);
  // Recorded here rather than by its own hook, so that only the recording is counted; two
  // seconds of frames take in its checks of the cars' parts too.
  replay->SetEnabled(false);
  // One sample is taken outside the count, so that anything set up by this first call is not
  // charged to the loop.
  replay->RecordSample();
  const std::size_t tracked = replay->Tracked().size();
  std::uint64_t allocations = 0;
  for (int frame = 0; frame < 120; ++frame) {
    world.harness.Step();
    // Only the recording is wrapped. The step stays outside, since allocations by the rest of the
    // engine are not at issue.
    allocations += test::AllocationsDuring([&] { replay->RecordSample(); });
  }
  // Without this, a replay that tracked nothing would pass by having nothing to record.
  EXPECT_GT(tracked, 8u);
  EXPECT_EQ(replay->Tracked().size(), tracked);
  EXPECT_EQ(allocations, 0u);
}

TEST_F(CrashReplayTest, WatchAgainPlaysTheLastSecondsAtHalfSpeedFromACameraCirclingTheDriverThenComesBack) {
  world.harness.StepSeconds(9);
  world.Engine().FindBehaviours<RaceOverPanel>().front()->ShowPanel();
  world.harness.StepSeconds(3);  // the panel is up; what was recorded stays
  const float duration = replay->Duration();
  EXPECT_NEAR(duration, 8.0f, 0.05f);
  platform::Camera* raceCamera = platform::Camera::Main(world.Engine());
  ASSERT_NE(raceCamera, nullptr);

  world.Tap("Canvas/RaceOverPanel/WatchAgainButton", 0);
  world.harness.StepSeconds(1);
  ASSERT_TRUE(replay->IsPlaying());
  EXPECT_FALSE(world.Shown("RaceOverPanel"));
  EXPECT_EQ(world.Engine().Time().TimeScale(), 0) << "the race holds still meanwhile";
  platform::Camera* view = platform::Camera::Main(world.Engine());
  ASSERT_NE(view, nullptr);
  EXPECT_NE(view, raceCamera);
  EXPECT_EQ(&view->Object(), replay->replayCamera.Get());
  const Vector3 hips = Globals::instance->playerTransform->GetBehaviour<Vehicle>()->ragdoll->hips->GetTransform().Position();
  const Vector3 eye = view->Object().GetTransform().Position();
  EXPECT_NEAR(Vector3::Distance(hips, eye), std::hypot(replay->orbitRadius, replay->orbitHeight), 0.05f);
  EXPECT_NEAR(replay->ReplayTime(), 0.5f, 0.05f) << "half speed";
  EXPECT_TRUE(world.Shown("ReplayBanner"));

  world.harness.StepSeconds(2 * duration - 1.5);
  EXPECT_TRUE(replay->IsPlaying());
  world.harness.StepSeconds(1);
  EXPECT_FALSE(replay->IsPlaying());
  EXPECT_EQ(platform::Camera::Main(world.Engine()), raceCamera);
  EXPECT_EQ(world.Engine().Time().TimeScale(), 1);
  world.harness.StepSeconds(1);
  EXPECT_TRUE(world.Shown("RaceOverPanel"));
  EXPECT_FALSE(world.Shown("ReplayBanner"));

  // A tap on the replay skips the rest of it.
  world.Tap("Canvas/RaceOverPanel/WatchAgainButton", 0);
  world.harness.StepSeconds(1);
  ASSERT_TRUE(replay->IsPlaying());
  world.Tap("Canvas/ReplayBanner", 0);
  world.harness.StepSeconds(1);
  EXPECT_FALSE(replay->IsPlaying());
  EXPECT_TRUE(world.Shown("RaceOverPanel"));
  EXPECT_EQ(world.Engine().Time().TimeScale(), 1);

  // Watching again, a pause (Escape) ends it: the panel back, the game not left paused.
  world.Tap("Canvas/RaceOverPanel/WatchAgainButton", 0);
  world.harness.StepSeconds(1);
  ASSERT_TRUE(replay->IsPlaying());
  world.Engine().FindBehaviours<PausePanel>().front()->ShowPanel();
  world.harness.StepSeconds(1);
  EXPECT_FALSE(replay->IsPlaying());
  EXPECT_FALSE(world.Shown("PausePanel"));
  EXPECT_TRUE(world.Shown("RaceOverPanel"));
  EXPECT_FALSE(world.Shown("GameUI"));
  EXPECT_EQ(world.Engine().Time().TimeScale(), 1);
  EXPECT_EQ(platform::Camera::Main(world.Engine()), raceCamera);
}

TEST(CrashReplayRingTest, TheRingHoldsItsSecondsOfGameTimeAtAnyFrameRate) {
  for (double fps : {60.0, 30.0, 20.0, 45.0}) {
    SCOPED_TRACE(fps);
    test::GameWorld w;
    w.StartRace("Canyon", "Race_Canyon");
    CrashReplay* r = w.Engine().FindBehaviours<CrashReplay>().front();
    w.harness.StepWithDelta(1 / fps, static_cast<int>(12 * fps));
    // The recent ring (every frame) by time; the replay the whole lap from "GO!" before it.
    EXPECT_LE(r->RecentSeconds(), r->seconds + 1e-3f);
    EXPECT_GE(r->RecentSeconds(), r->seconds - 1 / fps - 1e-3f);
    EXPECT_NEAR(r->Duration(), RaceManager::instance->RaceTime(), 1 / fps + 1e-3f);
  }
}

TEST_F(CrashReplayTest, TheRecordingStopsWhenTheRaceOverPanelComesUp) {
  world.harness.StepSeconds(9);
  const std::vector<CrashReplay::Pose> atPanel = PosesNow();
  world.Engine().FindBehaviours<RaceOverPanel>().front()->ShowPanel();
  // The player waits at the panel while the race goes on underneath.
  world.harness.StepSeconds(12);
  EXPECT_NEAR(replay->Duration(), 8.0f, 0.05f);
  replay->Hold(replay->Duration());
  ExpectSame(PosesNow(), atPanel, "the recording's end is the panel coming up");
  replay->StopPlayback();
}

// Where nothing is drawn (a headless run) no replay will be seen: the race records nothing, and
// records again once frames are drawn.
TEST_F(CrashReplayTest, WhereNothingIsDrawnNothingIsRecorded) {
  world.Engine().SetDrawn(false);
  world.harness.StepSeconds(3);
  EXPECT_EQ(replay->Duration(), 0.0f);
  world.Engine().SetDrawn(true);
  world.harness.StepSeconds(3);
  EXPECT_GT(replay->Duration(), 2.9f);
}

// The player's controls over a playback, through the banner's own buttons and bar.
TEST_F(CrashReplayTest, PauseHoldsThePoseScrubLandsOnTheRecordedPoseAndSpeedScalesPlayback) {
  struct Seen {
    double time;
    std::vector<CrashReplay::Pose> poses;
  };
  std::vector<Seen> seen;
  for (int frame = 0; frame < 600; ++frame) {
    world.harness.Step();
    seen.push_back({world.Engine().Time().Time(), PosesNow()});
  }
  world.Engine().FindBehaviours<RaceOverPanel>().front()->ShowPanel();
  world.harness.StepSeconds(1);
  const double oldest = seen.back().time - replay->Duration();
  world.Tap("Canvas/RaceOverPanel/WatchAgainButton", 0);
  ASSERT_TRUE(replay->IsPlaying());
  auto* bar = world.Get("Canvas/ReplayBanner/Controls/TimeBar").GetBehaviour<platform::Slider>();
  ASSERT_NE(bar, nullptr);

  // Pause holds the pose, a second tap plays on.
  world.harness.StepSeconds(0.5);
  world.Tap("Canvas/ReplayBanner/Controls/PlayButton", 0);
  ASSERT_TRUE(replay->IsPaused());
  EXPECT_EQ(world.Label("Canvas/ReplayBanner/Controls/PlayButton/Label"), "Play");
  const float pausedAt = replay->ReplayTime();
  const std::vector<CrashReplay::Pose> paused = PosesNow();
  world.harness.StepSeconds(1.5);
  EXPECT_EQ(replay->ReplayTime(), pausedAt);
  ExpectSame(PosesNow(), paused, "paused");
  EXPECT_NEAR(bar->Value(), pausedAt / replay->Duration(), 1e-4f) << "the bar shows where the replay is";

  // Scrubbing the bar lands on the pose recorded at that time, paused or playing.
  for (std::size_t i : {std::size_t(300), std::size_t(560), std::size_t(150)}) {
    SCOPED_TRACE(i);
    bar->SetValue(static_cast<float>((seen[i].time - oldest) / replay->Duration()));
    world.harness.Step();
    ExpectSame(PosesNow(), seen[i].poses, "scrubbed");
  }

  // Speeds: a real second plays a quarter, half or whole second of the recording.
  world.Tap("Canvas/ReplayBanner/Controls/PlayButton", 0);
  ASSERT_FALSE(replay->IsPaused());
  struct Speed {
    float speed;
    const char* label;
  } speeds[] = {{1, "1x"}, {0.25f, "0.25x"}, {0.5f, "0.5x"}};
  for (const Speed& s : speeds) {
    SCOPED_TRACE(s.label);
    world.Tap("Canvas/ReplayBanner/Controls/SpeedButton", 0);  // 0.5x to 1x, 0.25x, 0.5x
    EXPECT_EQ(replay->playbackSpeed, s.speed);
    EXPECT_EQ(world.Label("Canvas/ReplayBanner/Controls/SpeedButton/Label"), s.label);
    bar->SetValue(0.1f);
    const float from = replay->ReplayTime();
    world.harness.StepSeconds(1);
    EXPECT_NEAR(replay->ReplayTime() - from, s.speed, 0.03f);
  }
  replay->StopPlayback();
}

// The same controls from the keyboard and the gamepad, each key in the frame it goes down.
TEST_F(CrashReplayTest, KeysAndGamepadButtonsSteerThePlayback) {
  world.harness.StepSeconds(9);
  world.Engine().FindBehaviours<RaceOverPanel>().front()->ShowPanel();
  world.harness.StepSeconds(1);
  replay->WatchAgain();
  world.harness.Step();
  auto& device = platform::HeadlessInputDevice::Install(world.Engine());
  auto press = [&](int key) {
    device.PressKey(key);
    world.harness.Step();
  };
  using platform::KeyCode;
  constexpr int kButtonA = KeyCode::JoystickButton0, kButtonX = KeyCode::JoystickButton0 + 2,
                kButtonY = KeyCode::JoystickButton0 + 3;
  struct Case {
    const char* what;
    int key;
    bool paused;
    float speed;
    CrashReplay::View view;
  } cases[] = {
      {"Space pauses", KeyCode::Space, true, 0.5f, CrashReplay::View::Circling},
      {"3 plays at real time", '3', true, 1, CrashReplay::View::Circling},
      {"1 at a quarter", '1', true, 0.25f, CrashReplay::View::Circling},
      {"C: the next view", 'c', true, 0.25f, CrashReplay::View::Chase},
      {"gamepad X: the next view", kButtonX, true, 0.25f, CrashReplay::View::Trackside},
      {"gamepad Y: the next speed", kButtonY, true, 0.5f, CrashReplay::View::Trackside},
      {"gamepad A plays on", kButtonA, false, 0.5f, CrashReplay::View::Trackside},
      {"K pauses", 'k', true, 0.5f, CrashReplay::View::Trackside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    press(c.key);
    EXPECT_EQ(replay->IsPaused(), c.paused);
    EXPECT_EQ(replay->playbackSpeed, c.speed);
    EXPECT_EQ(replay->CurrentView(), c.view);
  }
  // The arrows step a second either way, paused.
  replay->Seek(0.5f);
  const float at = replay->ReplayTime();
  press(KeyCode::RightArrow);
  EXPECT_NEAR(replay->ReplayTime(), at + 1, 1e-3f);
  press(KeyCode::LeftArrow);
  press(KeyCode::LeftArrow);
  EXPECT_NEAR(replay->ReplayTime(), at - 1, 1e-3f);
  // The stick scrubs a paused replay.
  device.SetStick({1, 0});
  world.harness.StepSeconds(0.5);
  device.SetStick({0, 0});
  world.harness.Step();
  EXPECT_NEAR(replay->ReplayTime(), at, 0.1f);
  replay->StopPlayback();
}

// The angle between two rotations, in degrees.
double AngleDegrees(const platform::Quaternion& a, const platform::Quaternion& b) {
  const double dot = std::min(1.0, static_cast<double>(std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w)));
  return 2 * std::acos(dot) * 180 / 3.14159265358979;
}

// A lap longer than the recent ring: the replay keeps it whole, from "GO!" (the player's car
// still on the grid, its first lap never done), in its compact ring within the budget, and plays
// it back as it was: at every frame each car, driver's part and wheel within what it moved in a
// frame (the physics steps fifty times a second, the frames sixty, so the recorded motion itself
// goes by uneven steps) and a millimetre; a fast wheel turns on the way it turned, not back.
TEST_F(CrashReplayTest, ALongLapIsKeptWholeWithinTheBudgetAndPlaysBackAsItWasRecorded) {
  struct Seen {
    double time;
    std::vector<CrashReplay::Pose> poses;
  };
  std::vector<Seen> seen;
  for (int frame = 0; frame < 50 * 60; ++frame) {
    world.harness.Step();
    seen.push_back({world.Engine().Time().Time(), PosesNow()});
  }
  const float raceTime = RaceManager::instance->RaceTime();
  world.Engine().FindBehaviours<RaceOverPanel>().front()->ShowPanel();
  world.harness.StepSeconds(1);
  EXPECT_NEAR(replay->Duration(), raceTime, 0.05f) << "the whole lap since GO";
  EXPECT_GT(replay->Duration(), 45);
  EXPECT_GT(replay->Duration(), replay->RecentSeconds() + 30);
  EXPECT_LE(replay->LapBufferBytes(), static_cast<std::size_t>(replay->lapBudgetMiB * 1024 * 1024));
  EXPECT_GE(replay->LapCapacitySeconds(), 120) << "a six-car race's lap of two minutes fits the budget";
  const double start = seen.back().time - replay->Duration();
  int checked = 0, fastWheels = 0;
  for (std::size_t k = 1; k + 1 < seen.size(); ++k) {
    const Seen& s = seen[k];
    if (s.time < start || k % 5 != 0) continue;
    SCOPED_TRACE(s.time - start);
    replay->Hold(static_cast<float>(s.time - start));
    const std::vector<CrashReplay::Pose> now = PosesNow();
    ASSERT_EQ(now.size(), s.poses.size());
    ++checked;
    for (std::size_t i = 0; i < now.size(); ++i) {
      const auto& before = seen[k - 1].poses[i];
      const auto& after = seen[k + 1].poses[i];
      const double metres = std::max(Vector3::Distance(before.position, s.poses[i].position),
                                     Vector3::Distance(after.position, s.poses[i].position)) + 1e-3;
      const double degrees = std::max(AngleDegrees(before.rotation, s.poses[i].rotation),
                                      AngleDegrees(after.rotation, s.poses[i].rotation)) + 0.2;
      if (degrees > 40 && replay->Tracked()[i]->Name().rfind("Wheel", 0) == 0) ++fastWheels;
      ASSERT_LE(Vector3::Distance(now[i].position, s.poses[i].position), metres) << replay->Tracked()[i]->Name() << " " << i;
      ASSERT_LE(AngleDegrees(now[i].rotation, s.poses[i].rotation), degrees) << replay->Tracked()[i]->Name() << " " << i;
    }
  }
  EXPECT_GT(checked, 500);
  EXPECT_GT(fastWheels, 100) << "wheels turning fast enough to turn back between compact samples";
  replay->StopPlayback();
}

// Past its budget the compact ring lets the lap's oldest part go and stays within it; the
// replay always has at least the recent ring's seconds.
TEST(CrashReplayLapTest, PastItsBudgetTheOldestPartOfTheLapGoes) {
  struct Case {
    float budgetMiB;
    double seconds;  // of racing
    bool whole;      // the whole lap since GO kept
  } cases[] = {{3, 40, true}, {0.25f, 40, false}, {0.05f, 20, false}, {0, 20, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.budgetMiB);
    test::GameWorld w;
    w.StartRace("Canyon", "Race_Canyon");
    CrashReplay* r = w.Engine().FindBehaviours<CrashReplay>().front();
    r->lapBudgetMiB = c.budgetMiB;
    w.harness.StepSeconds(c.seconds);
    EXPECT_LE(r->LapBufferBytes(), static_cast<std::size_t>(c.budgetMiB * 1024 * 1024));
    EXPECT_GE(r->Duration(), r->RecentSeconds());
    EXPECT_NEAR(r->RecentSeconds(), r->seconds, 0.05f);
    if (c.whole) {
      EXPECT_NEAR(r->Duration(), RaceManager::instance->RaceTime(), 0.05f);
    } else {
      EXPECT_LT(r->Duration(), RaceManager::instance->RaceTime() - 1);
      // What the budget holds: its samples at twenty a second, or the recent ring alone.
      EXPECT_NEAR(r->Duration(), std::max(r->LapSeconds(), r->RecentSeconds()), 0.1f);
    }
  }
}

// Where the replay starts: the player's lap in which the recording ended, from its start, reaching
// back at least the last whole lap's time (a crash just after the line shows the lap before)
// and at least the recent ring's seconds. The laps are the race's own.
TEST(CrashReplayLapTest, TheReplayRunsFromTheStartOfTheLapOfTheCrash) {
  struct Case {
    const char* what;
    double lineAt;  // seconds after GO the player's car passes the line
    double endAt;   // and the race-over panel comes up
    double expected;
  } cases[] = {
      {"long into the second lap: from its start", 20, 45, 25},
      {"just after the line: the last lap's time back", 20, 24, 20},
      {"no lap done: from GO", 100, 30, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::GameWorld w;
    w.StartRace("Canyon", "Race_Canyon");
    CrashReplay* r = w.Engine().FindBehaviours<CrashReplay>().front();
    while (!RaceManager::instance->CountTime()) w.harness.Step();
    bool passed = false;
    while (RaceManager::instance->RaceTime() < c.endAt) {
      if (!passed && RaceManager::instance->RaceTime() >= c.lineAt) {
        Globals::instance->CurrentRace()->LapComplete();  // as the player's car at the line
        passed = true;
      }
      w.harness.Step();
    }
    w.Engine().FindBehaviours<RaceOverPanel>().front()->ShowPanel();
    w.harness.StepSeconds(1);
    EXPECT_NEAR(r->Duration(), c.expected, 0.05f);
  }
}

// "Watch again" after a crash late in a lap starts shortly before the throw, not at the lap's
// start half a minute earlier; the bar still reaches back over the whole lap.
TEST_F(CrashReplayTest, WatchAgainStartsShortlyBeforeTheThrowWithTheWholeLapBehindIt) {
  world.harness.StepSeconds(20);
  Vehicle* player = Globals::instance->playerTransform->GetBehaviour<Vehicle>();
  player->ragdoll->seatAttachment->SetBreakForce(1);
  player->ragdoll->hips->GetTransform().SetPosition(player->GetTransform().Position() + Vector3{0, 6, 0});
  ASSERT_TRUE(world.harness.StepUntil([&] { return player->ragdoll->seatAttachment->IsBroken(); }));
  const double thrownAt = world.Engine().Time().Time();
  world.harness.StepSeconds(3);
  const double endedAt = world.Engine().Time().Time();
  world.Engine().FindBehaviours<RaceOverPanel>().front()->ShowPanel();
  world.harness.StepSeconds(1);
  ASSERT_GT(replay->Duration(), 15.0f) << "the lap so far is kept";

  replay->WatchAgain();
  ASSERT_TRUE(replay->IsPlaying());
  const double throwInReplay = replay->Duration() - (endedAt - thrownAt);
  EXPECT_NEAR(replay->ReplayTime(), throwInReplay - replay->leadIn, 0.1);
  replay->Seek(0);
  world.harness.Step();
  EXPECT_LT(replay->ReplayTime(), 0.1f) << "scrubbing reaches the lap's start";
  replay->StopPlayback();
}

// Whichever view the player picks, a wall between the camera's place and the driver moves the
// camera up or in: the driver stays in sight.
TEST_F(CrashReplayTest, AWallBetweenTheReplayCameraAndTheDriverMovesTheCameraUpOrIn) {
  world.harness.StepSeconds(9);
  world.Engine().FindBehaviours<RaceOverPanel>().front()->ShowPanel();
  world.harness.StepSeconds(1);
  replay->WatchAgain();
  replay->TogglePause();
  platform::SceneObject* hips = Globals::instance->playerTransform->GetBehaviour<Vehicle>()->ragdoll->hips.Get();
  platform::SceneObject* camera = replay->replayCamera.Get();
  auto* physics = platform::PhysicsWorld::Of(world.Engine());
  ASSERT_NE(physics, nullptr);
  const std::uint32_t notDrivers = ~(1u << 10);
  struct Case {
    CrashReplay::View view;
    platform::Vector3 wall;  // size of the wall across the line of sight
  } cases[] = {{CrashReplay::View::Circling, {8, 2.5f, 0.4f}},
               {CrashReplay::View::Chase, {8, 2.5f, 0.4f}},
               {CrashReplay::View::FreeOrbit, {8, 2.5f, 0.4f}},
               {CrashReplay::View::Circling, {40, 40, 0.4f}}};  // nothing clear above: in
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.view));
    replay->SetView(c.view);
    replay->Seek(0.5f);
    const Vector3 target = hips->GetTransform().Position();
    const Vector3 open = camera->GetTransform().Position();
    // The wall stands halfway, square to the line of sight.
    platform::SceneObject* wall = world.harness.CreateObject("Container");
    const Vector3 to = open - target;
    wall->GetTransform().SetPosition(target + to * 0.5f);
    wall->GetTransform().SetRotation(platform::Quaternion::LookRotation(Vector3{to.x, 0, to.z}));
    wall->AddBehaviour<platform::BoxCollider>()->SetSize(c.wall);
    ASSERT_TRUE(physics->Raycast(target, to.Normalized(), to.Length(), notDrivers)) << "the wall is in the way";
    replay->Seek(0.5f);
    const Vector3 eye = camera->GetTransform().Position();
    const Vector3 sight = eye - target;
    EXPECT_FALSE(physics->Raycast(target, sight.Normalized(), sight.Length(), notDrivers)) << "the driver is hidden";
    EXPECT_GT(sight.Length(), 0.4f);
    EXPECT_GT(Vector3::Dot(camera->GetTransform().Forward(), (target - eye).Normalized()), 0.99f) << "looking at the driver";
    wall->Destroy();
    world.harness.Step();
  }
  replay->StopPlayback();
}

// The race-over panel with its third button: every one whole and apart on every screen shape.
TEST(CrashReplayPanelTest, TheRaceOverButtonsAreWholeAndApartAtEveryShape) {
  struct Shape {
    int width, height;
  };
  // Width over height runs from about 0.56 for the upright screen to about 3.56 for the widest.
  const Shape shapes[] = {{1920, 1080}, {1024, 768}, {2560, 1080}, {720, 1280}, {3840, 1080}};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
    test::GameWorld world;
    // The stored setting and the screen size are both in place before the scene loads, so the
    // panel is first laid out under them.
    world.store->SetInt("INPUT_TYPE_SELECTED", 1);
    world.Engine().SetScreenSize(shape.width, shape.height);
    world.Load("Race_Harbour");
    world.harness.StepSeconds(1);
    world.Engine().FindBehaviours<RaceOverPanel>().front()->ShowPanel();
    world.harness.StepSeconds(1);
    std::vector<platform::SceneObject*> parts;
    std::vector<std::string> names;
    for (const char* name : {"Title", "Text", "RetryButton", "MainMenuButton", "WatchAgainButton"}) {
      // Parts and names are filled together: the same index must mean the same element when a
      // problem is reported.
      parts.push_back(world.Find(std::string("Canvas/RaceOverPanel/") + name));
      names.push_back(name);
    }
    // Non-fatal failures let one run report all problems of a shape and still go on to the next
    // shape.
    for (const auto& problem : test::LayoutProblems(world.Engine(), parts, names)) ADD_FAILURE() << problem;
  }
}

// The replay's controls: every one whole and apart on every screen shape.
TEST(CrashReplayPanelTest, TheReplayControlsAreWholeAndApartAtEveryShape) {
  const std::pair<int, int> shapes[] = {{1920, 1080}, {844, 390}, {2560, 1080}, {1024, 768}};
  for (const auto& [width, height] : shapes) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    test::GameWorld world;
    world.store->SetInt("INPUT_TYPE_SELECTED", 1);
    world.Engine().SetScreenSize(width, height);
    world.Load("Race_Harbour");
    world.harness.StepSeconds(2);
    const platform::ViewportRect raceView = platform::Camera::Main(world.Engine())->Rect();
    world.Engine().FindBehaviours<RaceOverPanel>().front()->ShowPanel();
    world.harness.StepSeconds(1);
    world.Engine().FindBehaviours<CrashReplay>().front()->WatchAgain();
    world.harness.StepSeconds(1);
    // The replay fills the same part of the screen as the race (no bars on a wide phone).
    const platform::ViewportRect replayView = platform::Camera::Main(world.Engine())->Rect();
    EXPECT_EQ(replayView, raceView) << "replay " << replayView.width << " wide, race " << raceView.width;
    std::vector<platform::SceneObject*> parts;
    std::vector<std::string> names;
    for (const char* name : {"PlayButton", "TimeBar", "SpeedButton", "ViewButton"}) {
      parts.push_back(world.Find(std::string("Canvas/ReplayBanner/Controls/") + name));
      names.push_back(name);
    }
    parts.push_back(world.Find("Canvas/ReplayBanner/Hint"));
    names.push_back("Hint");
    for (const auto& problem : test::LayoutProblems(world.Engine(), parts, names)) ADD_FAILURE() << problem;
  }
}

}  // namespace
}  // namespace ragdash
