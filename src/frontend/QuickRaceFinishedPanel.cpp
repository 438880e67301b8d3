#include "frontend/QuickRaceFinishedPanel.h"

#include <string>

#include "data/DataManager.h"
#include "frontend/RaceTimeText.h"
#include "frontend/ResultMotions.h"
#include "platform/core/Color.h"
#include "platform/core/TextFormat.h"
#include "race/PositionSystem.h"
#include "race/RaceManager.h"
#include "ui/UIManager.h"

namespace ragdash {

void QuickRaceFinishedPanel::ShowPanel() {
  UIManager::instance->ShowUiElement("QuickRaceFinishedPanel");
  UIManager::instance->HideUiElement("GameUI");
  StartTask(ShowPositions());
}

platform::Task QuickRaceFinishedPanel::ShowPositions() {
  const StandingsView standings = PositionSystem::instance ? PositionSystem::instance->Results() : StandingsView{};
  const std::string player = DataManager::Instance().PlayerName();
  if (!standings.empty()) {
    co_await platform::WaitSeconds(0.25f);
    for (std::size_t i = 0;; ++i) {
      AddStandingsRow(positionBarsContainer, standings, i, player);
      if (i + 1 >= standings.size()) break;
      co_await platform::WaitSeconds(0.25f);
    }
  }
  positionText->SetColor(LeaderIs(standings, player) ? platform::Color(0, 1, 0, 1) : platform::Color(1, 0, 0, 1));
  StartTask(EnableObjects());
}

platform::Task QuickRaceFinishedPanel::EnableObjects() {
  co_await platform::WaitSeconds(0.75f);
  positionText->Object().SetActive(true);
  Pop(positionText->Object());
  co_await platform::WaitSeconds(0.75f);

  timeText->Object().SetActive(true);
  timeText->SetText(RaceTimeText(RaceManager::instance ? RaceManager::instance->RaceTime() : 0.0f));
  Pop(timeText->Object());
  co_await platform::WaitSeconds(0.75f);

  rewardText->Object().SetActive(true);
  rewardText->SetText(platform::Format("Reward {0}$", DataManager::Instance().CurrentRaceInfo().reward.moneyReward));
  Pop(rewardText->Object());
  co_await platform::WaitSeconds(1.0f);

  mainMenuButton->Object().SetActive(true);
  co_await platform::WaitSeconds(0.5f);
  retryButton->Object().SetActive(true);
  co_await platform::WaitSeconds(0.5f);
}

}  // namespace ragdash
