/*
 * Reveals the result of a quick race or time trial step by step. ShowPanel settles which of the
 * two it was and starts ShowPositions, which takes one snapshot of the result, adds the standings
 * row by row, then hands over to EnableObjects for the texts and buttons. The trial flag set at
 * the start decides what the reward line says at the end.
 */
#include "frontend/QuickRaceFinishedPanel.h"

#include <optional>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "frontend/ResultMotions.h"
#include "platform/core/log/TextFormat.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/time/Task.h"
#include "race/Globals.h"
#include "race/RaceClock.h"
#include "race/TimeTrialRace.h"

namespace ragdash {

void QuickRaceFinishedPanel::Describe(platform::TypeBuilder<QuickRaceFinishedPanel>& t) {
  t.Field("positionBarsContainer", &QuickRaceFinishedPanel::positionBarsContainer)
      .Field("positionText", &QuickRaceFinishedPanel::positionText)
      .Field("timeText", &QuickRaceFinishedPanel::timeText)
      .Field("rewardText", &QuickRaceFinishedPanel::rewardText)
      .Field("mainMenuButton", &QuickRaceFinishedPanel::mainMenuButton)
      .Field("retryButton", &QuickRaceFinishedPanel::retryButton)
      .Method("ShowPanel", &QuickRaceFinishedPanel::ShowPanel);
}

namespace {

// The best lap a time trial ends with, or none when the race run is not a trial or set none.
std::optional<float> TrialBestLap() {
  const IRace* race = Globals::instance ? Globals::instance->CurrentRace() : nullptr;
  const auto* trial = dynamic_cast<const TimeTrialRace*>(race);
  // dynamic_cast on a null pointer gives null, so this one test covers a missing Globals, no
  // current race and a race of another kind, before asking whether a best lap exists.
  if (!trial || !trial->Best()) return std::nullopt;
  return trial->Best()->lapTime;
}

}  // namespace

void QuickRaceFinishedPanel::ShowPanel() {
  // A time trial ends on this screen too: it is named for what it was and pays nothing.
  trial_ = DataManager::Of(GetEngine()).CurrentRaceInfo().raceMode == RaceMode::TimeTrial;
  if (trial_) {
    // The title is optional: without the object or its label the screen opens with its title
    // unchanged.
    if (platform::SceneObject* title = Object().Find("Title"))
      if (auto* label = title->GetBehaviour<platform::TextLabel>()) label->SetText("Time trial");
  }
  ShowResultScreen("QuickRaceFinishedPanel");
  StartTask(ShowPositions());
}

platform::Task QuickRaceFinishedPanel::ShowPositions() {
  // Taken at the finish, so a car passing during the reveal cannot change the rows.
  const FinalResult result = TakeFinalResult(GetEngine());
  // The wait comes before each row, so four cars fill the list in about one second; empty
  // standings go straight on to the position line.
  for (std::size_t i = 0; i < result.standings.size(); ++i) {
    co_await platform::WaitSeconds(0.25f);
    AddStandingsRow(positionBarsContainer, result.standings, i, result.player);
  }
  // Coloured before EnableObjects reveals it, so the line appears in its final colour.
  ColourPositionLine(*positionText, result.PlayerLeads());
  StartTask(EnableObjects());
}

platform::Task QuickRaceFinishedPanel::EnableObjects() {
  // Counted from here, the position line appears at 0.75 s, the time at 1.5 s, the reward at 2.25
  // s, the menu button at 3.25 s and the retry button at 3.75 s.
  co_await platform::WaitSeconds(0.75f);
  Reveal(*positionText);
  co_await platform::WaitSeconds(0.75f);

  RevealRaceTime(*timeText);
  co_await platform::WaitSeconds(0.75f);

  // No wait stands between activating the label and setting its text, so no frame shows it with
  // its old text.
  rewardText->Object().SetActive(true);
  if (!trial_) {
    // Reads the prize from the race info for display only; no money is added here.
    rewardText->SetText(platform::Format("Reward {0}$", DataManager::Of(GetEngine()).CurrentRaceInfo().reward.moneyReward));
  } else if (const std::optional<float> best = TrialBestLap()) {
    char clock[16];
    RaceClock::FormatTime(*best, clock);
    rewardText->SetText(platform::Format("Best lap {0}", std::string(clock)));
  } else {
    // Reached when the trial ended without a best lap, or when the current race can no longer be
    // found as a trial.
    rewardText->SetText("No lap timed");
  }
  Pop(rewardText->Object());
  co_await platform::WaitSeconds(1.0f);

  mainMenuButton->Object().SetActive(true);
  co_await platform::WaitSeconds(0.5f);
  retryButton->Object().SetActive(true);
  co_await platform::WaitSeconds(0.5f);
}

}  // namespace ragdash
