#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/time/Engine.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/render/Camera.h"
#include "frontend/PausePanel.h"
#include "race/CrashReplay.h"
#include "race/Globals.h"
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
  void SetUp() override {
    world.StartRace("Canyon", "Race_Canyon");
    replay = world.Engine().FindBehaviours<CrashReplay>().front();
  }

  std::vector<CrashReplay::Pose> PosesNow() const {
    std::vector<CrashReplay::Pose> out;
    for (const auto& object : replay->Tracked())
      out.push_back({object->GetTransform().Position(), object->GetTransform().Rotation()});
    return out;
  }

  static void ExpectSame(const std::vector<CrashReplay::Pose>& got, const std::vector<CrashReplay::Pose>& want,
                         const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_LT(Vector3::Distance(got[i].position, want[i].position), 1e-3f) << what << ", object " << i;
      // The same turn, whichever sign the quaternion carries.
      const auto& a = got[i].rotation;
      const auto& b = want[i].rotation;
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
  const double oldest = newest - replay->Duration();
  const std::vector<CrashReplay::Pose> live = PosesNow();

  int checked = 0;
  for (const Seen& s : seen) {
    if (s.time < oldest - 1e-9 || (checked++ % 97) != 0) continue;
    SCOPED_TRACE(s.time);
    replay->Hold(static_cast<float>(s.time - oldest));
    ExpectSame(PosesNow(), s.poses, "on the sample");
    world.harness.Step();  // and a frame later, held, still there
    ExpectSame(PosesNow(), s.poses, "held");
  }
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
  replay->RecordSample();
  const std::size_t tracked = replay->Tracked().size();
  std::uint64_t allocations = 0;
  for (int frame = 0; frame < 120; ++frame) {
    world.harness.Step();
    allocations += test::AllocationsDuring([&] { replay->RecordSample(); });
  }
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
    EXPECT_LE(r->Duration(), r->seconds + 1e-3f);
    EXPECT_GE(r->Duration(), r->seconds - 1 / fps - 1e-3f);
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

// The race-over panel with its third button: every one whole and apart on every screen shape.
TEST(CrashReplayPanelTest, TheRaceOverButtonsAreWholeAndApartAtEveryShape) {
  struct Shape {
    int width, height;
  };
  const Shape shapes[] = {{1920, 1080}, {1024, 768}, {2560, 1080}, {720, 1280}, {3840, 1080}};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
    test::GameWorld world;
    world.store->SetInt("INPUT_TYPE_SELECTED", 1);
    world.Engine().SetScreenSize(shape.width, shape.height);
    world.Load("Race_Harbour");
    world.harness.StepSeconds(1);
    world.Engine().FindBehaviours<RaceOverPanel>().front()->ShowPanel();
    world.harness.StepSeconds(1);
    std::vector<platform::SceneObject*> parts;
    std::vector<std::string> names;
    for (const char* name : {"Title", "Text", "RetryButton", "MainMenuButton", "WatchAgainButton"}) {
      parts.push_back(world.Find(std::string("Canvas/RaceOverPanel/") + name));
      names.push_back(name);
    }
    for (const auto& problem : test::LayoutProblems(world.Engine(), parts, names)) ADD_FAILURE() << problem;
  }
}

}  // namespace
}  // namespace ragdash
