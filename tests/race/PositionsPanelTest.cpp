/*
 * Checks that the positions panel keeps one row per registered car and shows the standings in
 * them, best first. Registering a car through the system adds a row and rewrites the list, and a
 * report rewrites it again; some tests call AddCarPanel and ShowResults directly to leave the
 * system out. Texts can be read right after a call, whereas the tests of the green player row run
 * a frame before reading the colours.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "platform/core/math/Color.h"
#include "platform/core/scene/RectTransform.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/storage/MemoryPreferencesStore.h"
#include "platform/ui/TextLabel.h"
#include "race/PositionDisplayBar.h"
#include "race/PositionSystem.h"
#include "race/PositionsPanel.h"
#include "race/RegisterRaceTypes.h"
#include "support/AllocationCounter.h"
#include "support/CodeTemplate.h"
#include "support/EngineHarness.h"

namespace ragdash {
namespace {

using platform::Color;
using platform::SceneObject;
using platform::TextLabel;

// One standings row as a scene would author it: a rectangle, a bar and its two labels.
std::shared_ptr<test::CodeTemplate> RowTemplate() {
  // The callback builds a row and returns its root. The texts set here are what a row shows until
  // results are written to it, which the test for too many entries relies on.
  return std::make_shared<test::CodeTemplate>("PositionBar", [](platform::Scene& scene, SceneObject* parent) {
    SceneObject* row = scene.CreateObject("PositionBar", parent);
    row->AddRectTransform().SetSizeDelta({300, 50});
    auto* bar = row->AddBehaviour<PositionDisplayBar>();
    SceneObject* place = scene.CreateObject("Position", row);
    place->AddRectTransform();
    bar->positionText = place->AddBehaviour<TextLabel>();
    bar->positionText->SetText("0.");
    SceneObject* name = scene.CreateObject("Name", row);
    name->AddRectTransform();
    bar->nameText = name->AddBehaviour<TextLabel>();
    bar->nameText->SetText("Name");
    return row;
  });
}

class PositionsPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterRaceTypes();
    // The row spacing is a nineteenth of this height, 1080 / 19 = about 56.84, so the expected
    // offsets depend on it.
    harness.Engine().SetScreenSize(1920, 1080);
    harness.LoadScene([&](platform::Scene& scene) {
      SceneObject* canvasPanel = scene.CreateObject("PositionsPanel");
      platform::RectTransform& rect = canvasPanel->AddRectTransform();
      rect.SetAnchorMin({1, 1});
      rect.SetAnchorMax({1, 1});
      rect.SetPivot({1, 1});
      rect.SetAnchoredPosition({-40, -60});
      panel = canvasPanel->AddBehaviour<PositionsPanel>();
      panel->positionDisplayBarTemplate = RowTemplate();
      system = scene.CreateObject("PositionSystem")->AddBehaviour<PositionSystem>();
      // This link is what lets RegisterCar and RegisterDriverPosition reach the rows.
      system->positionsPanel = panel;
    });
  }

  std::vector<std::string> RowTexts() const {
    std::vector<std::string> rows;
    // The position label holds the full stop itself, so "1." and "Ann" join to "1. Ann".
    for (const auto& bar : panel->bars) rows.push_back(bar->positionText->Text() + " " + bar->nameText->Text());
    return rows;
  }
  std::vector<bool> RowsGreen() const {
    std::vector<bool> green;
    for (const auto& bar : panel->bars) {
      // Both labels of a row must share a colour; that makes it enough to judge the row by its
      // name label below.
      EXPECT_EQ(bar->positionText->Color(), bar->nameText->Color());
      green.push_back(bar->nameText->Color() == Color::Green());
    }
    return green;
  }

  test::EngineHarness harness;
  PositionsPanel* panel = nullptr;
  PositionSystem* system = nullptr;
};

TEST_F(PositionsPanelTest, EachRowIsAnchoredTopRightAndSitsANineteenthOfTheScreenLowerAndTenFurtherRight) {
  for (const char* name : {"A", "B", "C", "D"}) system->RegisterCar(name);
  ASSERT_EQ(panel->bars.size(), 4u);
  const platform::Vector3 p = panel->Object().GetRectTransform()->WorldPosition();
  for (std::size_t k = 0; k < panel->bars.size(); ++k) {
    SCOPED_TRACE("row " + std::to_string(k));
    SceneObject& row = panel->bars[k]->Object();
    EXPECT_EQ(row.Parent(), &panel->Object());
    const platform::RectTransform* rect = row.GetRectTransform();
    EXPECT_EQ(rect->AnchorMin(), (platform::Vector2{1, 1}));
    EXPECT_EQ(rect->AnchorMax(), (platform::Vector2{1, 1}));
    EXPECT_EQ(rect->Pivot(), (platform::Vector2{1, 1}));
    EXPECT_EQ(row.GetTransform().LocalScale(), platform::Vector3::One());
    const platform::Vector3 world = rect->WorldPosition();
    const float kf = static_cast<float>(k);
    EXPECT_NEAR(world.x, p.x + 10.0f * kf, 1e-3f);
    EXPECT_NEAR(world.y, p.y - 1080.0f / 19.0f * kf, 1e-3f);
    EXPECT_EQ(world.z, 0.0f);
  }
  // The fourth car's row: 30 right of and about 170.5 below the panel.
  const platform::Vector3 fourth = panel->bars[3]->Object().GetRectTransform()->WorldPosition();
  EXPECT_NEAR(fourth.x - p.x, 30.0f, 1e-3f);
  EXPECT_NEAR(p.y - fourth.y, 170.526f, 1e-2f);
  // Each registration rewrites the list: before any report the later registered lead.
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"1. D", "2. C", "3. B", "4. A"}));
}

TEST_F(PositionsPanelTest, ARewriteNumbersTheRowsAndNamesThemBestFirst) {
  struct Case {
    const char* name;
    ScoreTable scores;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"ranked", {{"A", 499970.0f}, {"B", 499988.0f}, {"C", 0.0f}}, {"1. B", "2. A", "3. C"}},
      {"tie: later registered first", {{"A", 5.0f}, {"B", 5.0f}, {"C", 5.0f}}, {"1. C", "2. B", "3. A"}},
      {"empty table leaves the rows as they were", {}, {"1. X", "2. Y", "3. Z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case, so the panel starts with no bars and gets exactly three.
    SetUp();
    for (const char* name : {"A", "B", "C"}) panel->AddCarPanel(name);
    // Gives the rows known text first, so the empty-table case shows that earlier results stay and
    // are not blanked.
    panel->ShowResults({{"X", 3.0f}, {"Y", 2.0f}, {"Z", 1.0f}});
    panel->ShowResults(c.scores);
    EXPECT_EQ(RowTexts(), c.rows);
  }
}

TEST_F(PositionsPanelTest, MoreEntriesThanRowsIsAnErrorThatWritesNoRow) {
  panel->AddCarPanel("A");
  // One row, two entries: the check has to come before the first write, since the row must still
  // show its authored text.
  EXPECT_THROW(panel->ShowResults({{"A", 1.0f}, {"B", 2.0f}}), std::logic_error);
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"0. Name"}));
}

TEST_F(PositionsPanelTest, EveryReportRedrawsTheLiveList) {
  for (const char* name : {"A", "B", "C"}) system->RegisterCar(name);
  system->RegisterDriverPosition("A", 0, 30.0f, 5);
  system->RegisterDriverPosition("B", 0, 12.0f, 5);
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"1. B", "2. A", "3. C"}));
}

TEST_F(PositionsPanelTest, ReportsOfARunningRaceAllocateNothingOnceTheListIsUp) {
  if (!test::AllocationsCounted()) GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
  // Short names fit the buffer that common std::string implementations keep inside the object, so
  // making a string from one needs no heap.
  const char* names[] = {"Ann", "Bea", "Cid", "Dot", "Eve", "Fay", "Gus", "Hal"};
  for (const char* name : names) system->RegisterCar(name);
  // Reports as a race makes them: every car in turn, overtakes now and then.
  auto reports = [&](int rounds) {
    // Distances run from 0 to 10 and the count mixes slow progress with a per-car offset, which
    // keeps the order changing. In round 4, car 5 reports distance (35 + 12) % 11 = 3 and 2 + 2 =
    // 4 checkpoints, worth 399997.
    for (int round = 0; round < rounds; ++round)
      for (int k = 0; k < 8; ++k)
        system->RegisterDriverPosition(names[k], 0, static_cast<float>((k * 7 + round * 3) % 11), round / 2 + k % 3);
  };
  // An uncounted warm-up: whatever is set up on the first reports may allocate here without
  // failing the count of the 160 that follow.
  reports(1);
  EXPECT_EQ(test::AllocationsDuring([&] { reports(20); }), 0u);
  // Still the list a plain sort of the table gives.
  std::vector<std::string> expected;
  int place = 1;
  for (const Standing& standing : OrderStandings(system->Scores()))
    expected.push_back(std::to_string(place++) + ". " + standing.first);
  EXPECT_EQ(RowTexts(), expected);
}

TEST_F(PositionsPanelTest, OnlyARowShowingExactlyThePlayerNameIsGreen) {
  struct Case {
    const char* shown;
    bool green;
  };
  // Near misses of the name: a suffix, another case, an empty text and a leading space. The match
  // is on the whole text, neither on a prefix nor blind to case.
  const Case cases[] = {{"Player", true}, {"Player2", false}, {"player", false}, {"", false}, {" Player", false}};
  panel->AddCarPanel("row");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    panel->ShowResults({{c.shown, 0.0f}});
    harness.Step();
    EXPECT_EQ(RowsGreen(), (std::vector<bool>{c.green}));
    EXPECT_EQ(panel->bars[0]->nameText->Color(), c.green ? Color::Green() : Color::White());
  }
}

TEST_F(PositionsPanelTest, TheGreenFollowsThePlayersNameWhenThePlayerLosesAPlace) {
  for (const char* name : {"Player", "Rival", "Slow"}) system->RegisterCar(name);
  // Player at 400000 - 5 beats Rival at 400000 - 8; the later report lifts Rival to 399998 and
  // swaps them. The names move between rows, so the colour has to leave row one and enter row two.
  system->RegisterDriverPosition("Player", 0, 5.0f, 4);
  system->RegisterDriverPosition("Rival", 0, 8.0f, 4);
  harness.Step();
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"1. Player", "2. Rival", "3. Slow"}));
  EXPECT_EQ(RowsGreen(), (std::vector<bool>{true, false, false}));

  system->RegisterDriverPosition("Rival", 0, 2.0f, 4);
  harness.Step();
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"1. Rival", "2. Player", "3. Slow"}));
  EXPECT_EQ(RowsGreen(), (std::vector<bool>{false, true, false}));
}

TEST_F(PositionsPanelTest, TheGreenFollowsAChangeOfTheStoredPlayerName) {
  panel->AddCarPanel("row");
  panel->ShowResults({{"Ada", 0.0f}});
  harness.Step();
  EXPECT_EQ(RowsGreen(), (std::vector<bool>{false}));
  // Only the stored name changes and ShowResults is not called again, so the new colour must come
  // from the frame run next.
  harness.Store().SetText(DataManager::playerNameKey, "Ada");
  harness.Step();
  EXPECT_EQ(RowsGreen(), (std::vector<bool>{true}));
}

}  // namespace
}  // namespace ragdash
