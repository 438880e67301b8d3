#include "frontend/QuickRaceFinishedPanel.h"

#include <string>
#include <vector>

#include "data/DataManager.h"
#include "frontend/ResultMotions.h"
#include "platform/core/log/TextFormat.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/time/Task.h"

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

void QuickRaceFinishedPanel::ShowPanel() {
  ShowResultScreen("QuickRaceFinishedPanel");
  StartTask(ShowPositions());
}

platform::Task QuickRaceFinishedPanel::ShowPositions() {
  // Taken at the finish, so a car passing during the reveal cannot change the rows.
  const FinalResult result = TakeFinalResult(GetEngine());
  for (std::size_t i = 0; i < result.standings.size(); ++i) {
    co_await platform::WaitSeconds(0.25f);
    AddStandingsRow(positionBarsContainer, result.standings, i, result.player);
  }
  ColourPositionLine(*positionText, result.PlayerLeads());
  StartTask(EnableObjects());
}

platform::Task QuickRaceFinishedPanel::EnableObjects() {
  co_await platform::WaitSeconds(0.75f);
  Reveal(*positionText);
  co_await platform::WaitSeconds(0.75f);

  RevealRaceTime(*timeText);
  co_await platform::WaitSeconds(0.75f);

  rewardText->Object().SetActive(true);
  rewardText->SetText(platform::Format("Reward {0}$", DataManager::Of(GetEngine()).CurrentRaceInfo().reward.moneyReward));
  Pop(rewardText->Object());
  co_await platform::WaitSeconds(1.0f);

  mainMenuButton->Object().SetActive(true);
  co_await platform::WaitSeconds(0.5f);
  retryButton->Object().SetActive(true);
  co_await platform::WaitSeconds(0.5f);
}

}  // namespace ragdash
