/*
 * Plays races from the stored RaceInfo to the finish in a small hand-built scene and checks the
 * label, clock, opponents, events and unlocked levels. A test calls StoreRace, then Build, then
 * steps the harness so that the race starts, and reports laps through RaceProxy. Completion raises
 * either the career or the quick event, and the fixture counts both. In a career race the event's
 * callbacks must show the result panel before the manager reads the position from it. The store
 * and the two counters outlive a Build, so tests that loop over cases reset what they depend on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/RaceInfo.h"
#include "data/RaceInfoKeys.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/reflect/TypeRegistry.h"
#include "platform/storage/MemoryPreferencesStore.h"
#include "platform/ui/TextLabel.h"
#include "race/CircuitRace.h"
#include "race/Globals.h"
#include "race/ICareerResultPanel.h"
#include "race/LapText.h"
#include "race/RaceManager.h"
#include "race/RaceProxy.h"
#include "race/RegisterRaceTypes.h"
#include "support/EngineHarness.h"

namespace ragdash {
namespace {

using platform::SceneObject;
using platform::TextLabel;

// Stands in for the career result panel: showing it fixes the player's position.
class StandInResultPanel : public platform::Behaviour, public ICareerResultPanel {
 public:
  int positionWhenShown = 1;
  // 0 means that the panel has not been shown, so a position read too early can be told from a
  // real place.
  int position = 0;
  void ShowPanel() { position = positionWhenShown; }
  int Position() const override { return position; }
  // Makes the method callable by name, which the "ShowPanel" callback added in Build relies on.
  static void Describe(platform::TypeBuilder<StandInResultPanel>& t) {
    t.Method("ShowPanel", &StandInResultPanel::ShowPanel);
  }
};

struct SceneSpec {
  // Cars present in the scene, which is separate from the number the stored race asks for.
  int opponentCars = 3;
  int positionWhenShown = 1;
  // When false the career event still fires and is counted, but nothing shows the panel, so its
  // position stays 0.
  bool careerCallbackShowsPanel = true;
};

class RaceFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterRaceTypes();
    platform::TypeRegistry::Global().Register<StandInResultPanel>("StandInResultPanel");
  }

  // Goes before Build in each test, so that the race is already in the store when the scene
  // starts.
  void StoreRace(int laps, int opponents, RaceMode mode, bool career) {
    DataManager::Of(harness.Engine()).SaveCurrentRaceInfo(
        RaceInfo("Harbour", laps, opponents, "Race1", std::nullopt, mode, Reward(500, 0), career));
  }

  // Replaces the scene and points the fixture's members at the new objects; pointers from an
  // earlier Build must not be kept. Nothing has started yet on return: the caller steps the
  // harness for that.
  void Build(const SceneSpec& setup = {}) {
    harness.LoadScene([&](platform::Scene& scene) {
      globals = scene.CreateObject("Globals")->AddBehaviour<Globals>();
      SceneObject* raceObject = scene.CreateObject("Race");
      manager = raceObject->AddBehaviour<RaceManager>();
      race = raceObject->AddBehaviour<CircuitRace>();
      // Created after the manager on purpose: the label must still be bound when the race starts.
      SceneObject* lapObject = scene.CreateObject("LapLabel");
      lapLabel = lapObject->AddBehaviour<TextLabel>();
      lapLabel->SetText("Lap -/-");
      manager->lapText = lapObject->AddBehaviour<LapText>();
      // The vector belongs to the fixture and would otherwise still hold cars of the previous
      // scene.
      opponents.clear();
      for (int i = 0; i < setup.opponentCars; ++i) {
        SceneObject* car = scene.CreateObject("Opponent" + std::to_string(i));
        // Cars start switched off, so an active one later was turned on by the race.
        car->SetActive(false);
        opponents.push_back(car);
        manager->opponents.emplace_back(car);
      }
      panel = scene.CreateObject("CareerResultPanel")->AddBehaviour<StandInResultPanel>();
      panel->positionWhenShown = setup.positionWhenShown;
      manager->raceFinishedPanel = panel;
      // Callbacks and counters are attached to the circuit race's events only. A count that rises
      // in another mode therefore shows that the race created for that mode took them over.
      if (setup.careerCallbackShowsPanel) race->state.careerRaceFinished.AddCall(panel, "ShowPanel");
      race->state.careerRaceFinished.AddListener([this] { ++careerFinished; });
      race->state.raceFinished.AddListener([this] { ++quickFinished; });
      proxy = scene.CreateObject("PlayerCar")->AddBehaviour<RaceProxy>();
    });
  }

  std::vector<bool> OpponentsActive() const {
    std::vector<bool> active;
    for (SceneObject* car : opponents) active.push_back(car->ActiveSelf());
    return active;
  }

  // Declared before the harness, whose initializer uses it. Holding it here also lets a test write
  // raw values that RaceInfo could not express.
  std::shared_ptr<platform::MemoryPreferencesStore> store = std::make_shared<platform::MemoryPreferencesStore>();
  test::EngineHarness harness{{.store = store}};
  Globals* globals = nullptr;
  RaceManager* manager = nullptr;
  CircuitRace* race = nullptr;
  TextLabel* lapLabel = nullptr;
  std::vector<SceneObject*> opponents;
  StandInResultPanel* panel = nullptr;
  RaceProxy* proxy = nullptr;
  int careerFinished = 0;
  int quickFinished = 0;
};

TEST_F(RaceFlowTest, LapReportsMoveTheLabelUpToTheLastLapAndTheLastOneCompletesTheRaceOnce) {
  struct Case {
    int laps;
    const char* atStart;
    std::vector<std::string> afterReports;  // the label after each report
    int completingReport;                   // 1-based
  };
  // With 3 laps the label starts at 1/3, the first two reports move it to 2/3 and 3/3, and the
  // third completes the race without showing 4/3. A race of 0 laps is not complete at the start:
  // it ends at the first report, like one of 1 lap.
  const Case cases[] = {
      {3, "Lap 1/3", {"Lap 2/3", "Lap 3/3", "Lap 3/3", "Lap 3/3", "Lap 3/3"}, 3},
      {1, "Lap 1/1", {"Lap 1/1", "Lap 1/1", "Lap 1/1"}, 1},
      {0, "Lap 1/0", {"Lap 1/0", "Lap 1/0"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("laps " + std::to_string(c.laps));
    careerFinished = quickFinished = 0;
    StoreRace(c.laps, 0, RaceMode::Circuit, false);
    Build();
    harness.Step();
    EXPECT_EQ(lapLabel->Text(), c.atStart);
    for (std::size_t i = 0; i < c.afterReports.size(); ++i) {
      const int report = static_cast<int>(i) + 1;
      SCOPED_TRACE("report " + std::to_string(report));
      proxy->LapComplete();
      harness.Step();
      const bool complete = report >= c.completingReport;
      EXPECT_EQ(lapLabel->Text(), c.afterReports[i]);
      EXPECT_EQ(race->state.raceComplete, complete);
      EXPECT_EQ(manager->CountTime(), !complete);
      // Stays at 1 through the reports after completion, so the event is not raised again.
      EXPECT_EQ(quickFinished, complete ? 1 : 0);
    }
    EXPECT_EQ(careerFinished, 0);
  }
}

TEST_F(RaceFlowTest, CareerCompletionReadsThePanelShownByItsCallbacksAndUnlocksOnlyAQualifyingWin) {
  struct Case {
    const char* name;
    bool career;
    bool nextLevelLocked;
    SceneSpec scene;
    bool unlocks;
    std::vector<std::string> completionLines;
  };
  // The scene values are the cars in the scene, the position the panel will show, and whether the
  // callbacks show it. An unlock needs a career race, position 1 and the locked flag together;
  // each of the other rows lacks one of these.
  const Case cases[] = {
      {"career won at the frontier", true, true, {3, 1, true}, true,
       {"Position :1", "New level unlocked, position :1"}},
      {"career won below the frontier", true, false, {3, 1, true}, false, {"Position :1"}},
      {"career finished second", true, true, {3, 2, true}, false, {"Position :2"}},
      {"career finished last", true, true, {3, 4, true}, false, {"Position :4"}},
      {"panel not shown by the callbacks", true, true, {3, 1, false}, false, {"Position :0"}},
      {"quick race in first place", false, true, {3, 1, true}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    careerFinished = quickFinished = 0;
    DataManager data = DataManager::Of(harness.Engine());
    data.SaveUnlockedLevelsData(3);
    // The store is shared by the cases, so a win in an earlier row would leave this flag set.
    data.SetNewEventUnlocked(false);
    data.SetNextLevelLocked(c.nextLevelLocked);
    StoreRace(1, 2, RaceMode::Circuit, c.career);
    Build(c.scene);
    harness.Step();
    // Drops the lines logged at the start, leaving just those of the completion to compare.
    harness.Log().Clear();
    // The stored race has one lap, so a single report completes it.
    proxy->LapComplete();

    EXPECT_EQ(careerFinished, c.career ? 1 : 0);
    EXPECT_EQ(quickFinished, c.career ? 0 : 1);
    EXPECT_EQ(harness.Log().Texts(), c.completionLines);
    EXPECT_EQ(data.UnlockedLevels(), c.unlocks ? 4 : 3);
    // Follows the unlock itself and not the win: first place below the frontier leaves it false.
    EXPECT_EQ(data.NewEventUnlocked(), c.unlocks);
    // A win at the frontier moves the frontier on; anything else leaves the flag alone.
    EXPECT_EQ(data.NextLevelLocked(), c.nextLevelLocked && !c.unlocks);
  }
}

TEST_F(RaceFlowTest, WinningTheFrontierRaceAgainOpensNothingMore) {
  // A Retry reloads the race without a ladder start, so nothing rewrites the flag in between.
  DataManager data = DataManager::Of(harness.Engine());
  data.SaveUnlockedLevelsData(3);
  data.SetNextLevelLocked(true);
  StoreRace(1, 2, RaceMode::Circuit, true);
  // The first run raises the level from 3 to 4 and clears the locked flag; the second finds the
  // flag cleared and must leave the level at 4.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    Build({3, 1, true});
    harness.Step();
    proxy->LapComplete();
    EXPECT_EQ(data.UnlockedLevels(), 4);
  }
  EXPECT_FALSE(data.NextLevelLocked());
}

TEST_F(RaceFlowTest, StartLogsTheOpponentCountAndTheFrontierFlag) {
  struct Case {
    bool nextLevelLocked;
    int opponentsCount;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {true, 2, {"Opponent count: 2", "NextLevelLocked True"}},
      {false, 0, {"Opponent count: 0", "NextLevelLocked False"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    DataManager::Of(harness.Engine()).SetNextLevelLocked(c.nextLevelLocked);
    StoreRace(3, c.opponentsCount, RaceMode::Circuit, true);
    Build();
    // Cleared after Build and before the first step, so the expected lines are exactly those of
    // the start.
    harness.Log().Clear();
    harness.Step();
    EXPECT_EQ(harness.Log().Texts(), c.lines);
    EXPECT_EQ(globals->CurrentRace(), static_cast<IRace*>(race));
  }
}

TEST_F(RaceFlowTest, TheRaceActivatesTheFirstOpponentsByCountAndLeavesTheRestOff) {
  struct Case {
    int requested;
    int sceneCars;
    std::vector<bool> active;
    bool error;
  };
  const Case cases[] = {
      {2, 5, {true, true, false, false, false}, false},
      {0, 3, {false, false, false}, false},
      {3, 3, {true, true, true}, false},
      // More requested than the scene has: the scene's cars all race and the shortfall is reported.
      {4, 2, {true, true}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.requested) + " of " + std::to_string(c.sceneCars));
    StoreRace(3, c.requested, RaceMode::Circuit, false);
    Build({c.sceneCars, 1, true});
    harness.Log().Clear();
    harness.Step(30);
    EXPECT_EQ(OpponentsActive(), c.active);
    EXPECT_EQ(harness.Log().Errors().empty(), !c.error);
  }
}

TEST_F(RaceFlowTest, ANumberThatNamesNoModeRunsTheSceneWithoutARace) {
  for (int storedMode : {7, -1}) {
    SCOPED_TRACE(storedMode);
    quickFinished = careerFinished = 0;
    StoreRace(3, 2, RaceMode::Circuit, true);
    // Written after StoreRace, which goes through the enum and would overwrite it with a valid
    // mode.
    store->SetInt(RaceInfoKeys::raceModeKey, storedMode);
    Build();
    harness.Log().Clear();
    harness.Step(60);
    // Three reports would complete the stored race of 3 laps if one were running; here each of
    // them must pass without effect.
    proxy->LapComplete();
    proxy->LapComplete();
    proxy->LapComplete();
    harness.Step(60);

    EXPECT_EQ(OpponentsActive(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(manager->RaceTime(), 0.0f);
    EXPECT_EQ(lapLabel->Text(), "Lap -/-");
    EXPECT_EQ(globals->CurrentRace(), nullptr);
    EXPECT_EQ(quickFinished + careerFinished, 0);
    // Not even the opponent count is logged, which shows that the start was skipped and not just
    // cut short.
    EXPECT_TRUE(harness.Log().Texts().empty());
  }
}

// Each mode runs its own kind of race beside the manager: opponents on, the clock running, the
// race registered; a scene that authors no race of that kind gets one that shows the result
// screens the circuit race's callbacks show. A sprint ends at the first pass of the finish, an
// elimination race with nobody to knock out at the end of the first lap.
TEST_F(RaceFlowTest, EachModeRunsItsOwnKindOfRaceWithTheCircuitRacesResultScreens) {
  struct Case {
    RaceMode mode;
    int opponents;
    bool career;
    int reportsToComplete;
  };
  // Each race is stored with 3 laps, but only the circuit needs three reports, so the lap count
  // does not decide the end of the others here.
  const Case cases[] = {
      {RaceMode::Circuit, 2, true, 3},        {RaceMode::Sprint, 2, true, 1},
      {RaceMode::Sprint, 2, false, 1},        {RaceMode::LastManStanding, 0, true, 1},
      {RaceMode::LastManStanding, 0, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.mode) + (c.career ? " career" : " quick"));
    careerFinished = quickFinished = 0;
    StoreRace(3, c.opponents, c.mode, c.career);
    Build();
    harness.Step(30);
    IRace* running = globals->CurrentRace();
    ASSERT_NE(running, nullptr);
    // IRace gives no way to the scene object, so the cast crosses over to the Behaviour side of
    // the same object to find where it is attached.
    auto* behaviour = dynamic_cast<platform::Behaviour*>(running);
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(&behaviour->Object(), &manager->Object()) << "beside the manager";
    // The scene authors only the circuit race. That very object must run in circuit mode, and a
    // different one in the other modes.
    EXPECT_EQ(running == static_cast<IRace*>(race), c.mode == RaceMode::Circuit);
    EXPECT_EQ(OpponentsActive(), (std::vector<bool>{c.opponents > 0, c.opponents > 1, false}));
    EXPECT_GT(manager->RaceTime(), 0.0f);
    for (int report = 1; report <= c.reportsToComplete; ++report) {
      // Checked before each report, so a circuit that ended after one or two laps would be caught.
      EXPECT_EQ(careerFinished + quickFinished, 0) << "before report " << report;
      proxy->LapComplete();
    }
    EXPECT_EQ(careerFinished, c.career ? 1 : 0);
    EXPECT_EQ(quickFinished, c.career ? 0 : 1);
    EXPECT_FALSE(manager->CountTime());
    proxy->LapComplete();
    EXPECT_EQ(careerFinished + quickFinished, 1) << "completes once";
  }
}

TEST_F(RaceFlowTest, RaceTimeRunsOnScaledTimeFromTheStartAndFreezesAtCompletion) {
  struct Case {
    const char* name;
    float timeScale;
    double realSeconds;
    float added;
  };
  // The time added is real seconds times the scale: 2 s at 0.5 gives 1 s, and 10 s at 0 gives
  // none.
  const Case cases[] = {
      {"paused for 10 s", 0.0f, 10.0, 0.0f},
      {"half speed for 2 s", 0.5f, 2.0, 1.0f},
      {"normal speed for 1 s", 1.0f, 1.0, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreRace(2, 0, RaceMode::Circuit, false);
    Build();
    harness.SetTimeScale(1.0f);
    // 60 steps make one second of race time, so one step is a sixtieth of a second.
    harness.Step(60);
    const float before = manager->RaceTime();
    EXPECT_NEAR(before, 1.0f, 1e-4f);
    harness.SetTimeScale(c.timeScale);
    harness.StepSeconds(c.realSeconds);
    if (c.timeScale == 0.0f) {
      // Exact equality is right here, because a paused clock must not move at all; the other cases
      // allow for rounding in the summed frames.
      EXPECT_EQ(manager->RaceTime(), before);
    } else {
      EXPECT_NEAR(manager->RaceTime(), before + c.added, 1e-4f);
    }

    harness.SetTimeScale(1.0f);
    proxy->LapComplete();
    // The race has two laps, so the second report completes it and stops the clock.
    proxy->LapComplete();
    const float atFinish = manager->RaceTime();
    harness.Step(120);
    EXPECT_EQ(manager->RaceTime(), atFinish);
  }
}

TEST_F(RaceFlowTest, GlobalsAsksForSixtyFramesPerSecondOnItsFirstFrame) {
  StoreRace(3, 0, RaceMode::Sprint, false);
  // Sets a different rate first, so that the 60 found later must have come from Globals.
  harness.Engine().Time().SetTargetFrameRate(30);
  Build();
  harness.Step();
  EXPECT_EQ(harness.Engine().Time().TargetFrameRate(), 60);
}

TEST_F(RaceFlowTest, TheFirstManagerOfEachSceneIsTheRegisteredOne) {
  StoreRace(3, 0, RaceMode::Sprint, false);
  RaceManager* second = nullptr;
  // Two managers in one scene: the one created first must hold the instance, and the second must
  // not displace it.
  harness.LoadScene([&](platform::Scene& scene) {
    manager = scene.CreateObject("First")->AddBehaviour<RaceManager>();
    second = scene.CreateObject("Second")->AddBehaviour<RaceManager>();
    globals = scene.CreateObject("Globals")->AddBehaviour<Globals>();
  });
  EXPECT_EQ(RaceManager::instance.Get(), manager);
  EXPECT_NE(RaceManager::instance.Get(), second);
  EXPECT_EQ(Globals::instance.Get(), globals);

  // A retry reloads the scene: the new scene's holders take over from the unloaded ones.
  Build();
  // Build has assigned new objects to manager and globals, so these compare with the new scene's
  // holders and not the old ones.
  EXPECT_EQ(RaceManager::instance.Get(), manager);
  EXPECT_EQ(Globals::instance.Get(), globals);
}

}  // namespace
}  // namespace ragdash
