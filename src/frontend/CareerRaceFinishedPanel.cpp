#include "frontend/CareerRaceFinishedPanel.h"

#include <cstdint>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "frontend/DoubleRewardPanel.h"
#include "frontend/ResultMotions.h"
#include "platform/core/log/Log.h"
#include "platform/core/log/TextFormat.h"
#include "platform/core/time/Task.h"
#include "ui/LoopAnimator.h"

namespace ragdash {

void CareerRaceFinishedPanel::Describe(platform::TypeBuilder<CareerRaceFinishedPanel>& t) {
  t.Field("positionBarsContainer", &CareerRaceFinishedPanel::positionBarsContainer)
      .Field("positionText", &CareerRaceFinishedPanel::positionText)
      .Field("timeText", &CareerRaceFinishedPanel::timeText)
      .Field("rewardText", &CareerRaceFinishedPanel::rewardText)
      .Field("mainMenuButton", &CareerRaceFinishedPanel::mainMenuButton)
      .Field("retryButton", &CareerRaceFinishedPanel::retryButton)
      .Field("continueButton", &CareerRaceFinishedPanel::continueButton)
      .Field("doubleRewardPanel", &CareerRaceFinishedPanel::doubleRewardPanel)
      .Method("ShowPanel", &CareerRaceFinishedPanel::ShowPanel)
      .Method("SetReward", &CareerRaceFinishedPanel::SetReward);
}

void CareerRaceFinishedPanel::ShowPanel() {
  ShowResultScreen("CareerRaceFinishedPanel");
  StartTask(ShowPositions());
}

platform::Task CareerRaceFinishedPanel::ShowPositions() {
  // Taken at the finish: a car still racing may pass the player during the reveal, and the rows,
  // the position, the prize and the race's unlock must all tell the same result.
  const FinalResult result = TakeFinalResult(GetEngine());
  // Before the first wait, so the race reads the position right after ShowPanel.
  if (result.position > 0) position = result.position;
  for (std::size_t i = 0; i < result.standings.size(); ++i) {
    co_await platform::WaitSeconds(0.25f);
    AddStandingsRow(positionBarsContainer, result.standings, i, result.player);
  }
  const bool won = result.PlayerLeads();
  if (won) levelComplete = true;
  ColourPositionLine(*positionText, won);
  StartTask(EnableObjects());
}

platform::Task CareerRaceFinishedPanel::EnableObjects() {
  co_await platform::WaitSeconds(0.75f);
  positionText->SetText(platform::Format("Position: {0}", position));
  Reveal(*positionText);
  co_await platform::WaitSeconds(0.75f);

  RevealRaceTime(*timeText);
  co_await platform::WaitSeconds(0.75f);

  rewardText->Object().SetActive(true);
  SetReward(false);
  Pop(rewardText->Object());
  co_await platform::WaitSeconds(1.0f);

  mainMenuButton->Object().SetActive(true);
  co_await platform::WaitSeconds(0.5f);
  retryButton->Object().SetActive(true);
  co_await platform::WaitSeconds(0.5f);

  doubleRewardPanel->ShowPanel(this);

  if (levelComplete && DataManager::Of(GetEngine()).CurrentRaceInfo().careerRace && position == 1) {
    continueButton->Object().SetActive(true);
    if (auto* animator = Object().GetBehaviour<LoopAnimator>())
      animator->StartTask(animator->LoopAnimate(continueButton->GetTransform(), 0.1f));
  }
}

void CareerRaceFinishedPanel::SetReward(bool doubleReward) {
  DataManager data = DataManager::Of(GetEngine());
  const RaceInfo race = data.CurrentRaceInfo();
  const int prize = race.reward.MoneyForPosition(position);
  if (position <= 0) {
    // The prize is divided by the position; without the player in the standings there is none.
    platform::Log::ErrorFormat("The player \"{0}\" is not in the final standings; no prize is paid.",
                               DataManager::Of(GetEngine()).PlayerName());
  }
  const std::int64_t shown = doubleReward ? 2 * static_cast<std::int64_t>(prize) : prize;
  rewardText->SetText(platform::Format("Reward {0}$", shown));
  if (!doubleReward && data.PendingPrize() != 0) {
    // The race recorded this prize as owed when it completed.
    data.PayPendingPrize();
  } else if (prize != 0) {
    data.AddMoney(prize);
  }
}

}  // namespace ragdash
