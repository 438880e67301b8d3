/*
 * Builds a small race scene in code, frozen at its finish, and checks what the career and quick
 * result screens and the double-prize offer do from there. The fixture ranks the named cars, runs
 * the race clock to a chosen time and leaves the lines and buttons hidden. A test then shows a
 * screen, by hand or by finishing a lap, and steps simulated time to the moments when rows, lines,
 * buttons and offer are due. The checks read the labels, the active flags and the stored money and
 * unlocks. Stored values that a finish depends on have to be set before the screen is shown.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrontendScene.h"
#include "frontend/CareerRaceFinishedPanel.h"
#include "frontend/DoubleRewardPanel.h"
#include "frontend/QuickRaceFinishedPanel.h"
#include "frontend/RaceTimeText.h"
#include "platform/ads/LocalAdService.h"
#include "platform/core/math/Color.h"
#include "race/CircuitRace.h"
#include "race/Globals.h"
#include "race/PositionDisplayBar.h"
#include "race/PositionSystem.h"
#include "race/RaceProxy.h"
#include "race/RaceManager.h"
#include "support/CodeTemplate.h"
#include "ui/LoopAnimator.h"

namespace ragdash {
namespace {

// The position line's colour tells the outcome: green for first place, red for any other position,
// including 0 for a player who is not in the standings.
const platform::Color kGreen(0, 1, 0, 1);
const platform::Color kRed(1, 0, 0, 1);
// A stored mode that names no kind of race: the scene runs none.
constexpr RaceMode kNoRace = static_cast<RaceMode>(7);

// A race scene at its finish: the standings of the named cars (best first), the race time, the
// stored race, and both result screens with the double-prize offer.
class FinishedRace {
 public:
  // `lapRace`: the stored race is a one-lap circuit race run by the scene, whose career completion
  // shows the career screen; otherwise no race runs and the screens are shown by hand.
  FinishedRace(std::vector<std::string> standings, int moneyReward, bool careerRace = true, float raceTime = 0,
               bool lapRace = false) {
    scene.AddElements({"CareerRaceFinishedPanel", "QuickRaceFinishedPanel", "DoubleRewardPanel"}, {"GameUI"});
    // Saved before the first frame, so that the scene starts with this race already stored. A lap
    // race gets one lap, so a single LapComplete() ends it.
    scene.Data().SaveCurrentRaceInfo(
        RaceInfo("Harbour", lapRace ? 1 : 3, 0, "Track1", std::nullopt, lapRace ? RaceMode::Circuit : kNoRace,
                 Reward(moneyReward, 5), careerRace));

    auto* globals = scene.Add<Globals>("Globals");
    // Result rows are made from this template. Both labels must be set here, because Rows() reads
    // them from each row without a null check.
    globals->PositionBarTemplate = std::make_shared<test::CodeTemplate>(
        "PositionBar", [](platform::Scene& s, platform::SceneObject* parent) {
          platform::SceneObject* row = s.CreateObject("PositionBar", parent);
          auto* bar = row->AddBehaviour<PositionDisplayBar>();
          bar->positionText = s.CreateObject("Position", row)->AddBehaviour<platform::TextLabel>();
          bar->nameText = s.CreateObject("Name", row)->AddBehaviour<platform::TextLabel>();
          return row;
        });
    positions = scene.Add<PositionSystem>("PositionSystem");
    // Registered in reverse so that the table order differs from the standings.
    for (auto it = standings.rbegin(); it != standings.rend(); ++it) positions->RegisterCar(*it);
    // Lap and distance are equal for all cars, so the checkpoint count alone ranks them. With
    // three cars the first name reports 3, the second 2 and the last 1. An empty list registers
    // nobody, and both loops are skipped.
    for (std::size_t i = 0; i < standings.size(); ++i)
      positions->RegisterDriverPosition(standings[i], 0, 1.0f, static_cast<int>(standings.size() - i));

    raceManager = scene.Add<RaceManager>("RaceManager");
    ads = platform::LocalAdService::Install(scene.harness.Engine());

    platform::SceneObject* careerObject = scene.Object("CareerRaceFinishedPanel", &scene.ui.Canvas());
    careerObject->AddBehaviour<LoopAnimator>();
    career = careerObject->AddBehaviour<CareerRaceFinishedPanel>();
    // The panel works on the objects assigned here. Its labels and buttons start inactive, so one
    // that is found active later was revealed by the panel.
    career->positionBarsContainer = scene.Object("Bars", careerObject);
    career->positionText = Label("PositionText", careerObject, "");
    career->timeText = Label("TimeText", careerObject, "");
    career->rewardText = Label("RewardText", careerObject, "");
    career->mainMenuButton = Button("MainMenuButton", careerObject);
    career->retryButton = Button("RetryButton", careerObject);
    career->continueButton = Button("ContinueButton", careerObject);
    // The offer hangs under the canvas and not under the career panel, so it outlives the panel
    // when a test destroys that.
    offer = scene.Add<DoubleRewardPanel>("DoubleRewardPanel", &scene.ui.Canvas());
    career->doubleRewardPanel = offer;

    platform::SceneObject* quickObject = scene.Object("QuickRaceFinishedPanel", &scene.ui.Canvas());
    quick = quickObject->AddBehaviour<QuickRaceFinishedPanel>();
    quick->positionBarsContainer = scene.Object("Bars", quickObject);
    quick->positionText = Label("PositionText", quickObject, "Finished!");
    quick->timeText = Label("TimeText", quickObject, "");
    quick->rewardText = Label("RewardText", quickObject, "");
    quick->mainMenuButton = Button("MainMenuButton", quickObject);
    quick->retryButton = Button("RetryButton", quickObject);

    // Wired after both panels exist, since the calls take their pointers. A finished career race
    // calls ShowPanel on the career screen and any other finished race calls it on the quick
    // screen, so LapComplete() on the player's car reaches the right one without the test naming
    // it.
    if (lapRace) {
      auto* circuit = raceManager->Object().AddBehaviour<CircuitRace>();
      raceManager->lapText = scene.Object("LapLabel")->AddBehaviour<LapText>();
      raceManager->raceFinishedPanel = career;
      circuit->state.careerRaceFinished.AddCall(career, "ShowPanel");
      circuit->state.raceFinished.AddCall(quick, "ShowPanel");
      playerCar = scene.Add<RaceProxy>("PlayerCar");
    }
    scene.harness.Step();  // first frame: the stored race is not a lap race, so no race runs
    // The clock is switched on around one frame that lasts the whole race time, so 65.9 gives a
    // race of 65.9 s without simulating it in small steps. With a race time of 0 that frame is
    // left out. Counting stops again before the test begins, so the time spent on the reveal is
    // not added to the result.
    raceManager->SetCountTime(true);
    if (raceTime > 0) scene.harness.StepWithDelta(raceTime, 1);
    raceManager->SetCountTime(false);
  }

  // Starts inactive, so that On() can tell a revealed line from one still waiting. The text is set
  // beforehand because the quick screen is expected to keep its "Finished!".
  platform::TextLabel* Label(const std::string& name, platform::SceneObject* parent, const std::string& text) {
    platform::SceneObject* object = scene.Object(name, parent);
    object->SetActive(false);
    auto* label = object->AddBehaviour<platform::TextLabel>();
    label->SetText(text);
    return label;
  }
  // Hidden from the start for the same reason as the labels.
  platform::Clickable* Button(const std::string& name, platform::SceneObject* parent) {
    platform::SceneObject* object = scene.Object(name, parent);
    object->SetActive(false);
    return object->AddBehaviour<platform::Clickable>();
  }
  // Looks at the object's own flag and not at its parents, so it reports what the panel switched
  // on even if the screen around it is hidden.
  static bool On(const platform::Ref<platform::TextLabel>& label) { return label->Object().ActiveSelf(); }
  static bool On(const platform::Ref<platform::Clickable>& button) { return button->Object().ActiveSelf(); }
  // The rows under a screen's container, as "1.Player 2.Bot".
  static std::string Rows(const platform::Ref<platform::SceneObject>& container) {
    // An empty container gives an empty string, which is how the tests state that no row has
    // appeared yet. The position text brings its own dot, so "1." and "Player" join to "1.Player".
    std::string rows;
    for (platform::SceneObject* row : container->Children()) {
      auto* bar = row->GetBehaviour<PositionDisplayBar>();
      if (!rows.empty()) rows += ' ';
      rows += bar->positionText->Text() + bar->nameText->Text();
    }
    return rows;
  }
  void Wait(double seconds) { scene.harness.StepSeconds(seconds); }

  // Declared first and therefore destroyed last: the raw pointers below refer to objects that live
  // in this scene.
  test::FrontendScene scene;
  // A car's progress report after the finish: `checkpoints` passed, 1 unit from the next.
  void Report(const std::string& car, int checkpoints) { positions->RegisterDriverPosition(car, 0, 1.0f, checkpoints); }

  PositionSystem* positions = nullptr;
  RaceManager* raceManager = nullptr;
  // Held so that a test can set how the next advert ends and count the adverts that were shown.
  std::shared_ptr<platform::LocalAdService> ads;
  CareerRaceFinishedPanel* career = nullptr;
  DoubleRewardPanel* offer = nullptr;
  QuickRaceFinishedPanel* quick = nullptr;
  // Stays null unless the fixture was built with lapRace, so only those tests may call
  // LapComplete() through it.
  RaceProxy* playerCar = nullptr;
};

// Fractions are cut off and not rounded: 59.99 stays at 0:59 and does not become 1:00. Minutes are
// not carried into hours, so 6000 s reads 100:00.
TEST(RaceTimeText, ShowsWholeMinutesAndTwoDigitSeconds) {
  struct Case {
    float seconds;
    const char* text;
  } cases[] = {
      {65.9f, "Time 1:05"},  {5.0f, "Time 0:05"},    {3600.0f, "Time 60:00"}, {0.0f, "Time 0:00"},
      {59.99f, "Time 0:59"}, {600.5f, "Time 10:00"}, {0.4f, "Time 0:00"},     {6000.0f, "Time 100:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(RaceTimeText(c.seconds), c.text) << c.seconds;
}

// The prize is the reward divided by the position in whole numbers: 1000 in third place pays 1000
// / 3 = 333, and 999 in second pays 499. First place gets the full sum and is the one position
// that shows the continue button.
TEST(CareerResults, PaysThePrizeByPositionAndRevealsTheLines) {
  struct Case {
    const char* what;
    std::vector<std::string> standings;
    int reward;
    int position;
    const char* prizeLine;
    int paid;
    bool green;
    bool continueShown;
  } cases[] = {
      {"won", {"Player", "Bot1", "Bot2", "Bot3"}, 1000, 1, "Reward 1000$", 1000, true, true},
      {"third", {"Bot1", "Bot2", "Player", "Bot3"}, 1000, 3, "Reward 333$", 333, false, false},
      {"last of two", {"Bot1", "Player"}, 999, 2, "Reward 499$", 499, false, false},
      {"alone", {"Player"}, 250, 1, "Reward 250$", 250, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FinishedRace race(c.standings, c.reward, true, 65.9f);
    // A balance that is not zero shows that the prize is added to the money and does not replace
    // it.
    race.scene.Data().SaveMoneyData(100);
    race.career->ShowPanel();
    EXPECT_EQ(race.career->Position(), c.position);  // read by the race at once
    EXPECT_TRUE(race.scene.Shown("CareerRaceFinishedPanel"));
    EXPECT_FALSE(race.scene.Shown("GameUI"));
    // Showing the screen creates no row by itself; the first is due a quarter of a second later.
    EXPECT_EQ(FinishedRace::Rows(race.career->positionBarsContainer), "");

    const std::size_t n = c.standings.size();
    race.Wait(0.25 * n + 4.25 - 0.05);
    EXPECT_FALSE(race.scene.Shown("DoubleRewardPanel"));
    race.Wait(0.1);
    EXPECT_TRUE(race.scene.Shown("DoubleRewardPanel"));  // whatever the position

    EXPECT_EQ(race.career->positionText->Text(), "Position: " + std::to_string(c.position));
    EXPECT_EQ(race.career->positionText->Color(), c.green ? kGreen : kRed);
    EXPECT_EQ(race.career->levelComplete, c.green);
    EXPECT_EQ(race.career->timeText->Text(), "Time 1:05");
    EXPECT_EQ(race.career->rewardText->Text(), c.prizeLine);
    EXPECT_EQ(race.scene.Data().Money(), 100 + c.paid);
    for (bool on : {FinishedRace::On(race.career->positionText), FinishedRace::On(race.career->timeText),
                    FinishedRace::On(race.career->rewardText), FinishedRace::On(race.career->mainMenuButton),
                    FinishedRace::On(race.career->retryButton)})
      EXPECT_TRUE(on);
    EXPECT_EQ(FinishedRace::On(race.career->continueButton), c.continueShown);
    if (c.continueShown) {
      race.Wait(0.4);  // the pulse starts 0.1 s after the button
      // A scale above 1 shows that the pulse is running on the button.
      EXPECT_GT(race.career->continueButton->GetTransform().LocalScale().x, 1.001f);
    }
  }
}

TEST(CareerResults, RowsAppearAQuarterSecondApartGrowingInAndTheLinesOneByOne) {
  FinishedRace race({"Bot1", "Player", "Bot2"}, 1000, true, 5);
  race.career->ShowPanel();
  const auto& bars = race.career->positionBarsContainer;
  race.Wait(0.2);
  EXPECT_EQ(FinishedRace::Rows(bars), "");
  race.Wait(0.1);  // 0.3 s
  EXPECT_EQ(FinishedRace::Rows(bars), "1.Bot1");
  // The row is 0.05 s old here and still larger than its final size: it comes in oversized and
  // settles to a scale of 1, which the check at 0.8 s confirms.
  const float grow = bars->Child(0)->GetTransform().LocalScale().x;
  EXPECT_GT(grow, 1.5f);
  EXPECT_LT(grow, 6.0f);
  race.Wait(0.25);  // 0.55 s
  EXPECT_EQ(FinishedRace::Rows(bars), "1.Bot1 2.Player");
  race.Wait(0.25);  // 0.8 s
  EXPECT_EQ(FinishedRace::Rows(bars), "1.Bot1 2.Player 3.Bot2");
  EXPECT_FLOAT_EQ(bars->Child(0)->GetTransform().LocalScale().x, 1.0f);

  // The last row at 0.75 s; then every 0.75 s a line: position, time, prize; the buttons 1 s
  // and 1.5 s after the prize.
  struct Step {
    // Seconds since ShowPanel(). The entries come in pairs, 0.05 s before and after each expected
    // change, so a line that is early fails as surely as one that is late. They must stay in
    // rising order, because the loop waits for the difference between neighbours.
    double at;
    bool position, time, reward, menu, retry;
  } steps[] = {
      {1.45, false, false, false, false, false}, {1.55, true, false, false, false, false},
      {2.20, true, false, false, false, false},  {2.30, true, true, false, false, false},
      {2.95, true, true, false, false, false},   {3.05, true, true, true, false, false},
      {3.95, true, true, true, false, false},    {4.05, true, true, true, true, false},
      {4.45, true, true, true, true, false},     {4.55, true, true, true, true, true},
  };
  // The waits above add up to this: 0.2 + 0.1 + 0.25 + 0.25.
  double now = 0.8;
  for (const Step& s : steps) {
    race.Wait(s.at - now);
    now = s.at;
    SCOPED_TRACE(s.at);
    EXPECT_EQ(FinishedRace::On(race.career->positionText), s.position);
    EXPECT_EQ(FinishedRace::On(race.career->timeText), s.time);
    EXPECT_EQ(FinishedRace::On(race.career->rewardText), s.reward);
    EXPECT_EQ(FinishedRace::On(race.career->mainMenuButton), s.menu);
    EXPECT_EQ(FinishedRace::On(race.career->retryButton), s.retry);
  }
  EXPECT_EQ(race.career->timeText->Text(), "Time 0:05");
}

// The reveal runs on scaled time, so ten seconds of frames at scale 0 bring no row. The balance
// still being 0 also shows that the prize is paid in the course of the reveal and not by
// ShowPanel() itself.
TEST(CareerResults, ThePauseStopsTheReveal) {
  FinishedRace race({"Player", "Bot1"}, 1000);
  race.career->ShowPanel();
  race.scene.harness.SetTimeScale(0);
  race.Wait(10);
  EXPECT_EQ(FinishedRace::Rows(race.career->positionBarsContainer), "");
  EXPECT_EQ(race.scene.Data().Money(), 0);
}

// Position 0 means that the player was not found. It must neither count as a win nor be used to
// divide the reward, so the prize is 0, the line is red and the balance of 50 stays as it was. The
// reveal still runs to its end.
TEST(CareerResults, WithoutThePlayerInTheStandingsNothingIsPaidAndTheFaultIsLogged) {
  FinishedRace race({"Bot1", "Bot2"}, 1000);
  race.scene.Data().SaveMoneyData(50);
  race.career->ShowPanel();
  EXPECT_EQ(race.career->Position(), 0);
  race.Wait(5);
  EXPECT_EQ(race.career->positionText->Text(), "Position: 0");
  EXPECT_EQ(race.career->positionText->Color(), kRed);
  EXPECT_EQ(race.career->rewardText->Text(), "Reward 0$");
  EXPECT_EQ(race.scene.Data().Money(), 50);
  EXPECT_TRUE(race.scene.harness.Log().Contains("The player \"Player\" is not in the final standings; no prize is paid."));
  EXPECT_FALSE(FinishedRace::On(race.career->continueButton));
  // A finished advert pays nothing either.
  race.offer->HandleShowResult(platform::ShowResult::Finished);
  // Watching the advert pays the same prize once more, and here that prize is 0.
  EXPECT_EQ(race.career->rewardText->Text(), "Reward 0$");
  EXPECT_EQ(race.scene.Data().Money(), 50);
}

TEST(CareerResults, EmptyStandingsStillRevealTheScreen) {
  FinishedRace race({}, 1000);
  race.career->ShowPanel();
  // With no rows the offer is due at 4.25 s, so an empty list must not hold up the lines that
  // follow.
  race.Wait(4.3);
  EXPECT_TRUE(race.scene.Shown("DoubleRewardPanel"));
  EXPECT_EQ(race.career->positionText->Color(), kRed);
  EXPECT_EQ(race.career->rewardText->Text(), "Reward 0$");
}

// The continue button needs both a win and a career race: levelComplete is true here, yet the
// button stays hidden.
TEST(CareerResults, AWinOutsideTheCareerShowsNoContinueButton) {
  FinishedRace race({"Player", "Bot1"}, 1000, /*careerRace=*/false);
  race.career->ShowPanel();
  race.Wait(5);
  EXPECT_TRUE(race.career->levelComplete);
  EXPECT_FALSE(FinishedRace::On(race.career->continueButton));
}

// Two levels are open at the start. A third opens when the player wins while the next level is
// still locked; winning an earlier race, coming second or missing from the standings leaves the
// count at 2.
TEST(CareerResults, TheFinishingPositionDecidesWhetherWinningTheFrontierRaceOpensTheNext) {
  struct Case {
    const char* what;
    std::vector<std::string> standings;
    bool frontier;
    int unlocked;
  } cases[] = {
      {"won the frontier race", {"Player", "Bot1", "Bot2"}, true, 3},
      {"won an earlier race", {"Player", "Bot1", "Bot2"}, false, 2},
      {"second in the frontier race", {"Bot1", "Player", "Bot2"}, true, 2},
      {"not in the standings", {"Bot1", "Bot2"}, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FinishedRace race(c.standings, 1000, true, 0, /*lapRace=*/true);
    race.scene.Data().SaveUnlockedLevelsData(2);
    race.scene.Data().SetNextLevelLocked(c.frontier);
    // No frame is stepped between this call and the checks, so the screen, the position and the
    // unlock must all be settled within the call.
    race.playerCar->LapComplete();  // the last lap
    EXPECT_TRUE(race.scene.Shown("CareerRaceFinishedPanel"));
    EXPECT_EQ(race.scene.Data().UnlockedLevels(), c.unlocked);
    // The flag for a new event goes with the unlock: it is set in the case that reaches 3 and in
    // no other.
    EXPECT_EQ(race.scene.Data().NewEventUnlocked(), c.unlocked == 3);
  }
}

// The cars race on after the finish. Whoever passes whom during the reveal, the screen tells the
// order of the finish: every car once, and the position, the prize and the unlock agree.
TEST(CareerResults, ACarPassingDuringTheRevealChangesNothingOfTheResult) {
  struct Case {
    const char* what;
    std::vector<std::string> atTheFinish;
    std::string passer;  // reports a lap ahead of everyone halfway through the rows
    const char* rows;
    int position;
    const char* prizeLine;
    int paid;
    int unlocked;
  } cases[] = {
      {"an opponent passes the winner", {"Player", "Bot1", "Bot2"}, "Bot2", "1.Player 2.Bot1 3.Bot2", 1,
       "Reward 1000$", 1000, 3},
      {"the second player passes the winner", {"Bot1", "Player", "Bot2"}, "Player", "1.Bot1 2.Player 3.Bot2", 2,
       "Reward 500$", 500, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FinishedRace race(c.atTheFinish, 1000, true, 0, /*lapRace=*/true);
    race.scene.Data().SaveUnlockedLevelsData(2);
    race.scene.Data().SetNextLevelLocked(true);
    race.playerCar->LapComplete();  // the last lap
    // Stops the case early if the finish order is already wrong, since the later checks would then
    // say nothing about the passing car.
    ASSERT_EQ(race.career->Position(), c.position);
    race.Wait(0.4);  // the first row is up
    // At 0.4 s the first row (0.25 s) is up and the second (0.5 s) is not. With 99 checkpoints
    // against at most 3 the passer now leads the live standings, so a screen that read them again
    // for each row would list one car twice and leave another out.
    race.Report(c.passer, 99);
    // Brings the clock to 6.4 s, well past the 5 s at which the reveal of three cars ends.
    race.Wait(6);
    EXPECT_EQ(FinishedRace::Rows(race.career->positionBarsContainer), c.rows);
    EXPECT_EQ(race.career->positionText->Text(), "Position: " + std::to_string(c.position));
    EXPECT_EQ(race.career->positionText->Color(), c.position == 1 ? kGreen : kRed);
    EXPECT_EQ(race.career->rewardText->Text(), c.prizeLine);
    EXPECT_EQ(race.scene.Data().Money(), c.paid);
    EXPECT_EQ(race.scene.Data().UnlockedLevels(), c.unlocked);
    EXPECT_EQ(FinishedRace::On(race.career->continueButton), c.position == 1);
  }
}

// The player is third of three, so the first payment is 1000 / 3 = 333. An advert watched to its
// end pays that prize again, 666 in total, updates the line and closes the offer. After any other
// outcome the balance stays and the offer remains open.
TEST(DoubleReward, TheAdvertsResultDecidesWhetherThePrizeIsPaidAgain) {
  struct Case {
    const char* what;
    bool ready;
    platform::ShowResult result;
    int balance;
    const char* prizeLine;
    bool offerOpen;
    const char* logLine;  // "" for none
  } cases[] = {
      {"finished", true, platform::ShowResult::Finished, 666, "Reward 666$", false, "The ad was successfully shown."},
      {"skipped", true, platform::ShowResult::Skipped, 333, "Reward 333$", true,
       "The ad was skipped before reaching the end."},
      {"failed", true, platform::ShowResult::Failed, 333, "Reward 333$", true, "The ad failed to be shown."},
      {"not ready", false, platform::ShowResult::Finished, 333, "Reward 333$", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FinishedRace race({"Bot1", "Bot2", "Player"}, 1000);
    race.ads->Settings().placements["rewardedVideo"] = {c.ready, c.result, 1.0f};
    race.career->ShowPanel();
    // The offer for three cars is due at 0.75 + 4.25 = 5.0 s, and the prize has been paid by then.
    race.Wait(5.1);
    ASSERT_TRUE(race.scene.Shown("DoubleRewardPanel"));
    ASSERT_EQ(race.scene.Data().Money(), 333);
    race.offer->ShowRewardedKorvoAd();
    race.Wait(1.1);
    EXPECT_EQ(race.scene.Data().Money(), c.balance);
    EXPECT_EQ(race.career->rewardText->Text(), c.prizeLine);
    EXPECT_EQ(race.scene.Shown("DoubleRewardPanel"), c.offerOpen);
    if (*c.logLine) {
      EXPECT_TRUE(race.scene.harness.Log().Contains(c.logLine));
    }
    // When no advert is ready the request must not reach the service as a shown one.
    EXPECT_EQ(race.ads->ShownPlacements().size(), c.ready ? 1u : 0u);
  }
}

// A skipped advert must not use up the offer. The first try leaves 1000, the second one finishes
// and pays another 1000.
TEST(DoubleReward, AnOfferLeftOpenCanBeTriedAgain) {
  FinishedRace race({"Player", "Bot1"}, 1000);
  race.ads->Settings().placements["rewardedVideo"] = {true, platform::ShowResult::Skipped, 1.0f};
  race.career->ShowPanel();
  race.Wait(5);
  race.offer->ShowRewardedKorvoAd();
  race.Wait(1.1);
  // Changes the outcome alone; the placement stays ready.
  race.ads->Settings().placements["rewardedVideo"].result = platform::ShowResult::Finished;
  race.offer->ShowRewardedKorvoAd();
  race.Wait(1.1);
  EXPECT_EQ(race.scene.Data().Money(), 2000);
  EXPECT_EQ(race.career->rewardText->Text(), "Reward 2000$");
  EXPECT_FALSE(race.scene.Shown("DoubleRewardPanel"));
}

TEST(DoubleReward, AResultScreenGoneBeforeTheAdvertEndsGetsNothingAndTheOfferCloses) {
  FinishedRace race({"Player", "Bot1"}, 1000);
  race.career->ShowPanel();
  race.Wait(5);
  race.offer->ShowRewardedKorvoAd();
  // Destroyed while the advert is still running, so its result arrives with no screen left to pay
  // through. The 1000 paid during the reveal remains, nothing is added, and the offer must still
  // close itself.
  race.career->Object().Destroy();
  race.Wait(1.1);
  EXPECT_EQ(race.scene.Data().Money(), 1000);
  EXPECT_FALSE(race.scene.Shown("DoubleRewardPanel"));
}

// Unlike the career screen, this one shows the undivided reward whatever the position: last of
// three also reads 400 and not 133. The balance stays at 70 because nothing is paid.
TEST(QuickResults, ShowTheFullPrizeWithoutPayingAndOfferNothingMore) {
  struct Case {
    std::vector<std::string> standings;
    bool green;
  } cases[] = {
      {{"Player", "Bot1", "Bot2"}, true},
      {{"Bot1", "Bot2", "Player"}, false},
  };
  for (const Case& c : cases) {
    FinishedRace race(c.standings, 400, false, 3600);
    race.scene.Data().SaveMoneyData(70);
    race.quick->ShowPanel();
    EXPECT_TRUE(race.scene.Shown("QuickRaceFinishedPanel"));
    EXPECT_FALSE(race.scene.Shown("GameUI"));
    race.Wait(0.3);
    // The rows keep the career screen's rhythm, with the first at 0.25 s.
    EXPECT_EQ(FinishedRace::Rows(race.quick->positionBarsContainer), "1." + c.standings[0]);
    race.Wait(6);
    EXPECT_EQ(FinishedRace::Rows(race.quick->positionBarsContainer),
              "1." + c.standings[0] + " 2." + c.standings[1] + " 3." + c.standings[2]);
    EXPECT_EQ(race.quick->positionText->Text(), "Finished!");
    EXPECT_EQ(race.quick->positionText->Color(), c.green ? kGreen : kRed);
    EXPECT_EQ(race.quick->timeText->Text(), "Time 60:00");
    EXPECT_EQ(race.quick->rewardText->Text(), "Reward 400$");
    EXPECT_EQ(race.scene.Data().Money(), 70);
    EXPECT_TRUE(FinishedRace::On(race.quick->retryButton));
    EXPECT_FALSE(race.scene.Shown("DoubleRewardPanel"));
  }
}

// A time trial ends on the quick race's screen: named for the trial, with no prize shown (a trial
// pays none) but the lap it ends with; one with no lap timed says so.
TEST(QuickResults, AfterATimeTrialTheScreenIsNamedForItAndShowsNoPrize) {
  // The circuit case is the control: it keeps the title and the prize line that the trial
  // replaces.
  struct Case {
    RaceMode mode;
    const char* title;
    const char* reward;
  } cases[] = {{RaceMode::Circuit, "Quick race", "Reward 400$"}, {RaceMode::TimeTrial, "Time trial", "No lap timed"}};
  for (const Case& c : cases) {
    FinishedRace race({"Player"}, 400, false, 3600);
    // No field of the panel is set to this label, unlike the other lines. It is switched on by
    // hand because Label() creates it hidden.
    platform::TextLabel* title = race.Label("Title", &race.quick->Object(), "Quick race");
    title->Object().SetActive(true);
    // Stored after the fixture's first frame, which saw a mode that runs no race. The screen must
    // therefore take the mode from the stored race when it is shown.
    race.scene.Data().SaveCurrentRaceInfo(
        RaceInfo("Harbour", 3, 0, "Track1", std::nullopt, c.mode, Reward(400, 5), false));
    race.quick->ShowPanel();
    race.Wait(6);
    EXPECT_EQ(title->Text(), c.title);
    EXPECT_EQ(race.quick->rewardText->Text(), c.reward) << c.title;
  }
}

TEST(QuickResults, ACarPassingDuringTheRevealDoesNotChangeTheRows) {
  FinishedRace race({"Player", "Bot1", "Bot2"}, 400, false, 0, /*lapRace=*/true);
  race.playerCar->LapComplete();
  ASSERT_TRUE(race.scene.Shown("QuickRaceFinishedPanel"));
  race.Wait(0.4);
  race.Report("Bot2", 99);
  race.Wait(6);
  EXPECT_EQ(FinishedRace::Rows(race.quick->positionBarsContainer), "1.Player 2.Bot1 3.Bot2");
  EXPECT_EQ(race.quick->positionText->Color(), kGreen);
}

}  // namespace
}  // namespace ragdash
