#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/RaceInfo.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/system/DataFiles.h"
#include "platform/window/MeshRenderer.h"
#include "platform/ui/TextLabel.h"
#include "race/CircuitRace.h"
#include "race/GhostLap.h"
#include "race/Globals.h"
#include "race/LapText.h"
#include "race/RaceManager.h"
#include "race/TimeTrialRace.h"
#include "support/EngineHarness.h"
#include "support/TempDirectory.h"

namespace ragdash {
namespace {

using platform::Quaternion;
using platform::SceneObject;
using platform::Vector3;

GhostLap LapOf(float seconds, Vector3 from) {
  GhostLap lap;
  lap.track = "Test";
  lap.lapTime = seconds;
  lap.sectors = {seconds * 0.3f, seconds * 0.71f, seconds};
  const int count = static_cast<int>(seconds * GhostLap::kSamplesPerSecond) + 1;
  for (int i = 0; i < count; ++i)
    lap.poses.push_back({from + Vector3{0.1f * i, 0.5f, 3.3f * i}, Quaternion::Euler(0, 7.3f * i, 0.01f * i)});
  return lap;
}

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every pose of a lap read back from its file is the pose written, to the bit, and the pose
// between two samples lies between them.
TEST(TimeTrialTest, AGhostSavedAndLoadedGivesTheSamePoses) {
  const GhostLap lap = LapOf(2.37f, {1.0f / 3, -2, 1e-7f});
  GhostLap back;
  std::string problem;
  ASSERT_TRUE(GhostLap::Decode(lap.Encode(), back, problem)) << problem;
  EXPECT_EQ(back.track, lap.track);
  EXPECT_EQ(back.lapTime, lap.lapTime);
  EXPECT_EQ(back.sectors, lap.sectors);
  ASSERT_EQ(back.poses.size(), lap.poses.size());
  for (std::size_t i = 0; i < lap.poses.size(); ++i) {
    SCOPED_TRACE(i);
    const GhostLap::Pose& a = lap.poses[i];
    const GhostLap::Pose at = back.PoseAt(static_cast<float>(i) / GhostLap::kSamplesPerSecond);
    EXPECT_EQ(at.position.x, a.position.x);
    EXPECT_EQ(at.position.y, a.position.y);
    EXPECT_EQ(at.position.z, a.position.z);
    EXPECT_EQ(at.rotation.x, a.rotation.x);
    EXPECT_EQ(at.rotation.y, a.rotation.y);
    EXPECT_EQ(at.rotation.z, a.rotation.z);
    EXPECT_EQ(at.rotation.w, a.rotation.w);
  }
  const float between = back.PoseAt(1.5f / GhostLap::kSamplesPerSecond).position.z;
  EXPECT_GT(between, lap.poses[1].position.z);
  EXPECT_LT(between, lap.poses[2].position.z);
  EXPECT_EQ(back.PoseAt(100).position.z, lap.poses.back().position.z);
}

// A file that is not a whole ghost of this version is refused with a reason, never half read.
TEST(TimeTrialTest, ABrokenGhostFileIsRefusedWithAReason) {
  const std::string good = LapOf(1.2f, {}).Encode();
  std::string flipped = good;
  flipped[good.find("poses") + 12] ^= 0x01;  // a digit of the first pose
  std::string newer = good;
  newer.replace(0, 15, "RAGDASH-GHOST 2");
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", "", "not a ghost file"},
      {"another file", "SQLite format 3\n", "not a ghost file"},
      {"a newer version", newer, "version 2"},
      {"cut in its poses", good.substr(0, good.size() / 2), "ends before its last pose"},
      {"without its checksum", good.substr(0, good.rfind("end")), "ends before its checksum"},
      {"a changed pose", flipped, "checksum"},
      {"something after it", good + "more\n", "goes on after its checksum"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GhostLap out;
    out.lapTime = 99;
    std::string problem;
    EXPECT_FALSE(GhostLap::Decode(c.bytes, out, problem));
    EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
    EXPECT_EQ(out.lapTime, 99);
  }
}

// A race scene in code: the race manager with a circuit race whose quick-race callback counts
// the finish, the lap label with its line under it, and the player's car moved by hand along z.
class Trial {
 public:
  explicit Trial(int laps = 2) {
    harness.Engine().SetService<platform::DataFiles>(std::make_shared<platform::DataFiles>(dataDir.Path()));
    DataManager::Of(harness.Engine())
        .SaveCurrentRaceInfo(RaceInfo("Time Trial", laps, 0, "Test", std::nullopt, RaceMode::TimeTrial, Reward(0, 0), false));
    car = harness.CreateObject("Player");
    auto* globals = harness.CreateObject("Globals")->AddBehaviour<Globals>();
    globals->playerTransform = car;
    SceneObject* raceObject = harness.CreateObject("RaceManager");
    manager = raceObject->AddBehaviour<RaceManager>();
    SceneObject* lapObject = harness.CreateObject("Lap");
    lapLabel = lapObject->AddBehaviour<platform::TextLabel>();
    manager->lapText = lapObject->AddBehaviour<LapText>();
    noteLabel = harness.CreateObject("Note")->AddBehaviour<platform::TextLabel>();
    manager->lapText->carsLeftText = noteLabel;
    raceObject->AddBehaviour<CircuitRace>()->state.raceFinished.AddListener([this] { ++finished; });
  }

  std::filesystem::path GhostPath() const { return dataDir.Path() / GhostLap::FileFor("Test"); }
  void WriteGhost(const std::string& bytes) {
    std::filesystem::create_directories(GhostPath().parent_path());
    std::ofstream(GhostPath(), std::ios::binary) << bytes;
  }
  TimeTrialRace* Race() { return manager->Object().GetBehaviour<TimeTrialRace>(); }
  // Drives a lap of `seconds` at 10 m/s and reports it.
  void DriveLap(double seconds) {
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) {
      car->GetTransform().SetPosition({0, 0, static_cast<float>(i) / 6});
      harness.Step();
    }
    Race()->LapComplete();
  }

  test::TempDirectory dataDir;
  test::EngineHarness harness;
  SceneObject* car = nullptr;
  RaceManager* manager = nullptr;
  platform::TextLabel* lapLabel = nullptr;
  platform::TextLabel* noteLabel = nullptr;
  int finished = 0;
};

// Garbage where the ghost should be: it is moved aside whole (nothing lost), an error line says
// where, and the trial runs, times its laps and keeps its best lap as the new ghost.
TEST(TimeTrialTest, ABrokenGhostIsMovedAsideAndTheTrialGoesOn) {
  Trial t;
  t.WriteGhost("RAGDASH-GHOST 1\ntrack Test\nlap zz\n");
  t.harness.Step();
  ASSERT_NE(t.Race(), nullptr);
  EXPECT_FALSE(t.Race()->GhostAtStart());
  const std::filesystem::path aside = t.Race()->MovedAside();
  ASSERT_FALSE(aside.empty());
  EXPECT_NE(aside.filename().string().find("Test.ghost.broken-"), std::string::npos) << aside;
  EXPECT_EQ(Slurp(aside), "RAGDASH-GHOST 1\ntrack Test\nlap zz\n");
  EXPECT_FALSE(std::filesystem::exists(t.GhostPath()));
  EXPECT_TRUE(t.harness.Log().Contains("moved aside")) << testing::PrintToString(t.harness.Log().Errors());
  EXPECT_EQ(t.noteLabel->Text(), "No ghost yet");

  t.DriveLap(1.5);
  EXPECT_EQ(t.lapLabel->Text(), "Lap 2/2");
  t.DriveLap(1.0);
  EXPECT_EQ(t.finished, 1);
  ASSERT_EQ(t.Race()->Laps().size(), 2u);
  GhostLap kept;
  std::string problem;
  ASSERT_TRUE(GhostLap::Decode(Slurp(t.GhostPath()), kept, problem)) << problem;
  EXPECT_NEAR(kept.lapTime, 1.0f, 0.05f);
  EXPECT_EQ(kept.lapTime, t.Race()->Laps()[1].time);
  // The poses are the second lap's, by its own time: at 0.5 s the car was 5 m along.
  EXPECT_NEAR(kept.PoseAt(0.5f).position.z, 5.0f, 0.3f);
}

// The track's ghost gives way only to a faster lap; a slower one leaves the file as it was.
TEST(TimeTrialTest, TheBestLapReplacesTheGhostOnlyWhenFaster) {
  struct Case {
    float ghostSeconds;
    bool replaced;
  };
  for (const Case c : {Case{5.0f, true}, Case{0.5f, false}}) {
    SCOPED_TRACE(c.ghostSeconds);
    Trial t(1);
    const std::string ghost = LapOf(c.ghostSeconds, {0, 0, -50}).Encode();
    t.WriteGhost(ghost);
    t.harness.Step();
    ASSERT_TRUE(t.Race()->GhostAtStart());
    EXPECT_EQ(t.Race()->GhostAtStart()->lapTime, c.ghostSeconds);
    EXPECT_EQ(t.noteLabel->Text().rfind("Best 0:0", 0), 0u) << t.noteLabel->Text();
    t.DriveLap(1.0);
    EXPECT_EQ(t.finished, 1);
    EXPECT_EQ(t.Race()->GhostBeaten(), c.replaced);
    // The lap against the best, as the label under the lap shows it.
    EXPECT_EQ(t.noteLabel->Text().find(c.replaced ? "-" : "+", 12) != std::string::npos, true) << t.noteLabel->Text();
    const std::string now = Slurp(t.GhostPath());
    EXPECT_EQ(now == ghost, !c.replaced);
    GhostLap kept;
    std::string problem;
    ASSERT_TRUE(GhostLap::Decode(now, kept, problem)) << problem;
    EXPECT_EQ(kept.lapTime < c.ghostSeconds, c.replaced);
  }
}

// The ghost is the car's look and nothing more: its shapes at a third of their opacity (drawn
// see-through), no collider to hit, and at each moment of the lap where the best lap's car was.
TEST(TimeTrialTest, TheGhostIsASeeThroughCopyOfTheCarOnTheBestLapsPath) {
  Trial t(1);
  platform::PhysicsWorld::Install(t.harness.Engine());
  SceneObject* shell = t.harness.CreateObject("Shell", t.car);
  shell->GetTransform().SetLocalPosition({0, 0.4f, 0.2f});
  auto* mesh = shell->AddBehaviour<platform::MeshRenderer>();
  mesh->SetSize({1.8f, 0.5f, 4});
  mesh->SetColor({0.8f, 0.2f, 0.1f, 1});
  t.car->AddBehaviour<platform::BoxCollider>()->SetSize({2, 1, 4});
  const GhostLap best = LapOf(3, {0, 0, -50});
  t.WriteGhost(best.Encode());
  t.harness.Step();
  SceneObject* ghost = t.Race()->Ghost();
  ASSERT_NE(ghost, nullptr);
  ASSERT_EQ(ghost->ChildCount(), 1u);
  auto* look = ghost->Child(0)->GetBehaviour<platform::MeshRenderer>();
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->Mesh(), mesh->Mesh());
  EXPECT_EQ(look->Size(), mesh->Size());
  EXPECT_FLOAT_EQ(look->Color().a, TimeTrialRace::kGhostOpacity);
  EXPECT_LT(look->Color().a, 0.5f) << "drawn see-through";
  std::vector<platform::Collider*> colliders;
  ghost->CollectBehavioursInChildren(colliders, true);
  EXPECT_TRUE(colliders.empty());
  for (int frame = 0; frame < 90; ++frame) {
    t.car->GetTransform().SetPosition({5, 0, static_cast<float>(frame)});
    t.harness.Step();
    const GhostLap::Pose at = best.PoseAt(t.Race()->LapTime());
    EXPECT_NEAR(Vector3::Distance(ghost->GetTransform().Position(), at.position), 0, 1e-4f) << frame;
    EXPECT_NEAR(Vector3::Distance(ghost->Child(0)->GetTransform().Position(), at.position + at.rotation * Vector3{0, 0.4f, 0.2f}), 0, 1e-4f);
  }
  EXPECT_GT(t.Race()->LapTime(), 1.4f);
}

}  // namespace
}  // namespace ragdash
