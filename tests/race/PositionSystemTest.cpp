/*
 * Drives PositionSystem through a real scene and checks how it turns driver reports into a
 * ranking. A test registers cars by name, sends reports of distance and checkpoints passed, then
 * reads the ranking through Results() and the raw tables through Scores() and Participants().
 * Registration has to come before a report, because a report or retirement for an unknown name
 * throws. Circuit ranking uses checkpoints passed times 100000 minus the distance; sprint ranking
 * uses the metres left along the checkpoints. The fixture's system pointer belongs to the scene
 * loaded last, so each reload has to assign it again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/SceneObject.h"
#include "race/PositionSystem.h"
#include "race/RegisterRaceTypes.h"
#include "support/EngineHarness.h"

namespace ragdash {
namespace {

// One call to RegisterDriverPosition, kept as data. The fields stand in a different order from
// that call's parameters, which take the distance before the checkpoint count.
struct Report {
  std::string name;
  int passed;
  float distance;
};

// Keeps the order and drops the values, for checks where only the ranking matters.
std::vector<std::string> Names(const std::vector<Standing>& standings) {
  std::vector<std::string> names;
  for (const auto& s : standings) names.push_back(s.first);
  return names;
}

// Registers under a fixed name on its first frame, as a car does.
class RegisteringCar : public platform::Behaviour {
 public:
  std::string carName;
  // Set after RegisterCar returns, so it stays false when the registration throws out of
  // OnFirstFrame.
  bool registered = false;

 protected:
  void OnFirstFrame() override {
    PositionSystem::instance->RegisterCar(carName);
    registered = true;
  }
};

class PositionSystemTest : public ::testing::Test {
 protected:
  // Also called by hand inside a test to get an empty system for the next case, so it must stay
  // repeatable within one fixture.
  void SetUp() override {
    RegisterRaceTypes();
    harness.LoadScene([&](platform::Scene& scene) {
      system = scene.CreateObject("PositionSystem")->AddBehaviour<PositionSystem>();
    });
  }

  test::EngineHarness harness;
  PositionSystem* system = nullptr;
};

TEST_F(PositionSystemTest, RankingValuesOrderCarsByCheckpointsThenNearnessWithLaterRegisteredFirstOnTies) {
  struct Case {
    const char* name;
    std::vector<std::string> registered;
    std::vector<Report> reports;
    std::vector<Standing> expected;
  };
  // Each value is passed * 100000 - distance. For example, 5 checkpoints at 30 m give 500000 - 30
  // = 499970, and at 12 m they give 499988, which ranks ahead.
  const Case cases[] = {
      {"no reports yet: reverse of registration", {"A", "B", "C"}, {}, {{"C", 0.0f}, {"B", 0.0f}, {"A", 0.0f}}},
      {"same count, nearer is ahead", {"A", "B"}, {{"A", 5, 30.0f}, {"B", 5, 12.0f}},
       {{"B", 499988.0f}, {"A", 499970.0f}}},
      {"more checkpoints beat a shorter distance", {"A", "B"}, {{"A", 6, 90.0f}, {"B", 5, 1.0f}},
       {{"A", 599910.0f}, {"B", 499999.0f}}},
      {"exact tie: later registered first", {"A", "B", "C"}, {{"A", 3, 7.5f}, {"B", 3, 7.5f}, {"C", 1, 0.0f}},
       {{"B", 299992.5f}, {"A", 299992.5f}, {"C", 100000.0f}}},
      // At 84 checkpoints the float value has a resolution of one unit: both round to 8400000.
      {"float resolution makes a tie at high counts", {"A", "B"}, {{"A", 84, 0.2f}, {"B", 84, 0.4f}},
       {{"B", 8400000.0f}, {"A", 8400000.0f}}},
      {"a later report replaces the earlier one", {"A", "B"}, {{"A", 9, 1.0f}, {"B", 2, 1.0f}, {"A", 1, 50.0f}},
       {{"B", 199999.0f}, {"A", 99950.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh scene for each case. Without it the names "A" and "B" would still be registered from
    // the case before, and registering them again throws.
    SetUp();
    for (const auto& name : c.registered) system->RegisterCar(name);
    for (const auto& r : c.reports) system->RegisterDriverPosition(r.name, 0, r.distance, r.passed);
    // Compares names and floats exactly, so the expected values must be what float arithmetic
    // really yields, rounding included.
    EXPECT_EQ(system->Results().Evaluate(), c.expected);
    // The table itself stays in registration order whatever the ranking.
    std::vector<std::string> tableOrder;
    for (const auto& entry : system->Scores()) tableOrder.push_back(entry.first);
    EXPECT_EQ(tableOrder, c.registered);
  }
}

// Point-to-point ranking over checkpoints 0, 50, 80 and 100 m along a line (legs of 50, 30, 20 m
// to the finish at the last one), and cars out of an elimination race, in both kinds of ranking.
TEST_F(PositionSystemTest, ASprintRanksByDistanceLeftAndCarsOutRankBelowInReverseOrderOfGoingOut) {
  struct Case {
    const char* name;
    bool toFinish;
    std::vector<Report> reports;  // in order, after registering A, B, C, D
    std::vector<std::string> retired;  // in order, after the reports
    std::vector<std::string> expected;
    float leftForA;
  };
  // Distance left is the reported distance to the checkpoint aimed at plus the legs after it. In
  // the first case C has 5 + 20 = 25 m, B 25 + 20 = 45 m, A 60 m and D 0 + 50 + 30 + 20 = 100 m. A
  // count of 4 is one more than the last checkpoint index, 3, and means that the finish has been
  // crossed. Cars without a report tie, so D comes before C.
  const Case cases[] = {
      // A aims at checkpoint 1 (50 m) from 10 m short of it: 10 + 30 + 20 = 60 m left.
      {"by distance left along the checkpoints", true, {{"A", 1, 10}, {"B", 2, 25}, {"C", 2, 5}, {"D", 0, 0}}, {},
       {"C", "B", "A", "D"}, 60},
      // B is past checkpoint 1 but 40 m short of 2; A is 2 m short of 1: 2 + 30 + 20 = 52 m
      // against B's 40 + 20 = 60 m.
      {"nearer the finish beats more checkpoints passed", true, {{"A", 1, 2}, {"B", 2, 40}}, {}, {"A", "B", "D", "C"}, 52},
      {"across the finish: ahead of all, in the order crossed", true,
       {{"C", 4, 30}, {"A", 3, 1}, {"B", 4, 70}, {"D", 3, 0.5f}}, {}, {"C", "B", "D", "A"}, 1},
      {"a car out of a sprint goes below", true, {{"A", 3, 1}, {"B", 2, 1}}, {"A"}, {"B", "D", "C", "A"}, 1},
      {"circuit: the cars out in reverse order, below the rest", false,
       {{"A", 9, 1}, {"B", 8, 1}, {"C", 7, 1}, {"D", 6, 1}}, {"D", "A"}, {"B", "C", "A", "D"}, 0},
      {"a car out stays out whatever it reports", false, {{"A", 3, 1}, {"B", 1, 1}}, {"A"}, {"B", "D", "C", "A"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness.LoadScene([&](platform::Scene& scene) {
      system = scene.CreateObject("PositionSystem")->AddBehaviour<PositionSystem>();
      // The z values set the leg lengths that the expected distances are worked out from, and the
      // order of insertion is the checkpoint index.
      for (float z : {0.0f, 50.0f, 80.0f, 100.0f}) {
        platform::SceneObject* point = scene.CreateObject("Checkpoint", &system->Object());
        point->GetTransform().SetPosition({0, 0, z});
        system->positionWaypoints.emplace_back(point->AddBehaviour<PositionWaypoint>());
      }
    });
    for (const char* name : {"A", "B", "C", "D"}) system->RegisterCar(name);
    // Sprint cases switch the ranking before the first report, so that crossings of the finish are
    // seen in the order reported.
    if (c.toFinish) system->RankByDistanceToFinish();
    for (const auto& r : c.reports) system->RegisterDriverPosition(r.name, 0, r.distance, r.passed);
    // Read before anyone retires, so leftForA describes a car still racing. In circuit ranking the
    // distance is 0.
    EXPECT_FLOAT_EQ(system->DistanceToFinish("A"), c.toFinish ? c.leftForA : 0);
    for (const auto& name : c.retired) system->Retire(name);
    // Reports after going out change nothing.
    for (const auto& name : c.retired) system->RegisterDriverPosition(name, 0, 0, 40);
    // The late reports claimed 40 checkpoints at distance 0, which in a circuit would be worth
    // 4000000 and lead the field, so a retired car still at the bottom shows that they were
    // ignored.
    EXPECT_EQ(Names(system->Results().Evaluate()), c.expected);
    EXPECT_EQ(system->RetiredCount(), static_cast<int>(c.retired.size()));
  }
  // Retiring follows the same rule as reporting: the name must have been registered.
  EXPECT_THROW(system->Retire("Nobody"), std::invalid_argument);
}

TEST_F(PositionSystemTest, ResultsIsALiveViewEvaluatedOnEveryTraversalCountAndIndex) {
  system->RegisterCar("A");
  system->RegisterCar("B");
  // Taken once and kept: the later checks depend on this same object following reports and
  // registrations made after it was created.
  StandingsView results = system->Results();
  EXPECT_EQ(results[0].first, "B");

  system->RegisterDriverPosition("A", 1, 10.0f, 1);
  std::vector<std::string> traversed;
  for (const Standing& s : results) traversed.push_back(s.first);
  EXPECT_EQ(traversed, (std::vector<std::string>{"A", "B"}));
  // One checkpoint at 10 m gives 100000 - 10 = 99990.
  EXPECT_EQ(results[0], (Standing{"A", 99990.0f}));

  system->RegisterCar("C");
  // The view now holds A at 99990, then C and B at 0, so the valid indexes are 0 to 2 and index 3
  // throws.
  EXPECT_EQ(results.size(), 3u);
  EXPECT_EQ(results[1].first, "C");  // ties with B at 0, registered later
  EXPECT_THROW(results[3], std::out_of_range);
}

TEST_F(PositionSystemTest, OneTraversalSeesOneMomentEvenIfAReportArrivesDuringIt) {
  system->RegisterCar("A");
  system->RegisterCar("B");
  std::vector<std::string> traversed;
  for (const Standing& s : system->Results()) {
    traversed.push_back(s.first);
    // Lifts A from 0 to 300000 after the first element has been handed out. If the ranking were
    // worked out anew at each step, A would now be first and B would turn up twice.
    if (traversed.size() == 1) system->RegisterDriverPosition("A", 0, 0.0f, 3);
  }
  EXPECT_EQ(traversed, (std::vector<std::string>{"B", "A"}));
  // A new evaluation does see the report, so the traversal above was a snapshot and the report was
  // not lost.
  EXPECT_EQ(Names(system->Results().Evaluate()), (std::vector<std::string>{"A", "B"}));
}

TEST_F(PositionSystemTest, TheViewOfAnUnloadedSceneIsEmpty) {
  system->RegisterCar("A");
  StandingsView results = system->Results();
  // Replaces the scene that owns the system. From here on only the view is used, not the system
  // pointer.
  harness.LoadScene([](platform::Scene&) {});
  EXPECT_EQ(results.size(), 0u);
  EXPECT_TRUE(results.Evaluate().empty());
}

TEST_F(PositionSystemTest, ASecondRegistrationOfANameFailsAndLeavesBothTablesAsTheyWere) {
  system->RegisterCar("Player");
  system->RegisterCar("Rival");
  system->RegisterDriverPosition("Player", 2, 4.0f, 2);
  // Plain auto drops a reference, so the later comparison is against the state before the failed
  // call and not of a table with itself.
  const auto participants = system->Participants();
  const auto scores = system->Scores();

  // The player already has a score of 200000 - 4 = 199996. A registration that wrote to either
  // table before noticing the duplicate would show up in the two comparisons below.
  EXPECT_THROW(system->RegisterCar("Player"), std::invalid_argument);
  EXPECT_EQ(system->Participants(), participants);
  EXPECT_EQ(system->Scores(), scores);
}

TEST_F(PositionSystemTest, ADuplicateRegistrationInACarsFirstFrameIsLoggedAndEndsOnlyThatCar) {
  RegisteringCar* first = nullptr;
  RegisteringCar* second = nullptr;
  harness.LoadScene([&](platform::Scene& scene) {
    system = scene.CreateObject("PositionSystem")->AddBehaviour<PositionSystem>();
    first = scene.CreateObject("CarA")->AddBehaviour<RegisteringCar>();
    second = scene.CreateObject("CarB")->AddBehaviour<RegisteringCar>();
    // The names are set while the scene is being built, before the first frame on which the cars
    // register.
    first->carName = second->carName = "Rival";
  });
  harness.Step();
  EXPECT_TRUE(first->registered);
  EXPECT_FALSE(second->registered);
  // The exception from CarB's first frame does not reach the test: it ends up as one log entry
  // that must name both the object and the car name in conflict.
  ASSERT_EQ(harness.Log().Errors().size(), 1u);
  EXPECT_NE(harness.Log().Errors()[0].find("CarB"), std::string::npos);
  EXPECT_NE(harness.Log().Errors()[0].find("Rival"), std::string::npos);
  EXPECT_EQ(system->Scores(), (ScoreTable{{"Rival", 0.0f}}));
}

TEST_F(PositionSystemTest, AReportForAnUnregisteredNameFailsAndChangesNothing) {
  system->RegisterCar("A");
  // The report must not add "Ghost" as a new entry, which the table and participant count below
  // would reveal.
  EXPECT_THROW(system->RegisterDriverPosition("Ghost", 0, 1.0f, 4), std::invalid_argument);
  EXPECT_EQ(system->Scores(), (ScoreTable{{"A", 0.0f}}));
  EXPECT_EQ(system->Participants().size(), 1u);
}

TEST_F(PositionSystemTest, FirstWaypointIsTheTransformOfCheckpointZero) {
  harness.LoadScene([&](platform::Scene& scene) {
    system = scene.CreateObject("PositionSystem")->AddBehaviour<PositionSystem>();
    for (int i = 0; i < 3; ++i) {
      platform::SceneObject* checkpoint = scene.CreateObject("Checkpoint" + std::to_string(i));
      checkpoint->GetTransform().SetPosition({static_cast<float>(i) * 10.0f, 0, 0});
      system->positionWaypoints.emplace_back(checkpoint->AddBehaviour<PositionWaypoint>());
    }
  });
  // Compares addresses: the result must be the checkpoint's own transform, not a copy with equal
  // values.
  EXPECT_EQ(&system->FirstWaypoint(), &system->PositionWaypoints()[0]->GetTransform());
  system->positionWaypoints.clear();
  // With no checkpoints there is no transform to refer to, so the call throws instead of returning
  // something.
  EXPECT_THROW(system->FirstWaypoint(), std::logic_error);
}

}  // namespace
}  // namespace ragdash
