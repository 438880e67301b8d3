/*
 * Plays the quick-race result screen as two chained tasks. ShowPositions copies the standings once
 * and adds the rows one by one, then starts EnableObjects, which reveals the labels and finally
 * the buttons.
 */
#include "frontend/QuickRaceFinishedPanel.h"

#include <string>
#include <vector>

#include "data/DataManager.h"
#include "frontend/ResultMotions.h"
#include "platform/core/log/TextFormat.h"

namespace ragdash {

void QuickRaceFinishedPanel::ShowPanel() {
  ShowResultScreen("QuickRaceFinishedPanel");
  StartTask(ShowPositions());
}

platform::Task QuickRaceFinishedPanel::ShowPositions() {
  // Taken at the finish, so a car passing during the reveal cannot change the rows.
  const std::vector<Standing> standings = FinalStandings();
  const std::string player = DataManager::Of(GetEngine()).PlayerName();
  // The wait comes before each row, so four racers appear at about 0.25, 0.5, 0.75 and 1 second.
  for (std::size_t i = 0; i < standings.size(); ++i) {
    co_await platform::WaitSeconds(0.25f);
    AddStandingsRow(positionBarsContainer, standings, i, player);
  }
  ColourPositionLine(*positionText, LeaderIs(standings, player));
  StartTask(EnableObjects());
}

platform::Task QuickRaceFinishedPanel::EnableObjects() {
  // Counted from the last row, the position line comes at 0.75 s, the time at 1.5 s, the reward at
  // 2.25 s, the menu button at 3.25 s and the retry button at 3.75 s.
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
