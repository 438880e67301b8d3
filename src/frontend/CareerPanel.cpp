/*
 * Splits the career races into pages and rebuilds the ladder for one page at a time. ShowPanel,
 * NextPage and PreviousPage all end in ShowPage, which clamps the page, updates the page controls
 * and restarts the task that fills the buttons one after another. Races keep their index in the
 * full list, whatever page they are on.
 */
#include "frontend/CareerPanel.h"

#include <algorithm>

#include "data/DataManager.h"
#include "platform/core/log/Log.h"
#include "platform/core/log/TextFormat.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/Task.h"
#include "platform/core/tween/Tweens.h"
#include "platform/core/time/Engine.h"

namespace ragdash {

void CareerPanel::Describe(platform::TypeBuilder<CareerPanel>& t) {
  t.Field("races", &CareerPanel::races)
      .Field("raceButtons", &CareerPanel::raceButtons)
      .Field("racesPerPage", &CareerPanel::racesPerPage)
      .Field("previousPageButton", &CareerPanel::previousPageButton)
      .Field("nextPageButton", &CareerPanel::nextPageButton)
      .Field("pageText", &CareerPanel::pageText)
      .Method("ShowPanel", &CareerPanel::ShowPanel)
      .Method("NextPage", &CareerPanel::NextPage)
      .Method("PreviousPage", &CareerPanel::PreviousPage);
}

int CareerPanel::PerPage() const {
  const int count = static_cast<int>(races.size());
  // Never returns 0, even with no races, because it is used as a divisor.
  return racesPerPage > 0 ? racesPerPage : std::max(count, 1);
}

int CareerPanel::PageCount() const {
  const int count = static_cast<int>(races.size());
  // Rounds up: 10 races at 4 a page give (10 + 3) / 4 = 3 pages.
  return std::max(1, (count + PerPage() - 1) / PerPage());
}

void CareerPanel::ShowPanel() {
  // The frontier race's page: where the player carries on.
  const int frontier = std::clamp(DataManager::Of(GetEngine()).UnlockedLevels(), 0,
                                  std::max(0, static_cast<int>(races.size()) - 1));
  // With 4 a page and 5 unlocked, race 5 is on page 5 / 4 = 1, the second; once all are unlocked
  // the clamp keeps the last race's page.
  ShowPage(frontier / PerPage());
}

void CareerPanel::NextPage() { ShowPage(page_ + 1); }

void CareerPanel::PreviousPage() { ShowPage(page_ - 1); }

void CareerPanel::ShowPage(int page) {
  page_ = std::clamp(page, 0, PageCount() - 1);
  if (previousPageButton) previousPageButton->SetActive(page_ > 0);
  if (nextPageButton) nextPageButton->SetActive(page_ + 1 < PageCount());
  if (pageText)
    pageText->SetText(PageCount() > 1 ? platform::Format("Page {0} of {1}", page_ + 1, PageCount()) : std::string());
  // A ladder still being built for the former page is stopped first, or both tasks would switch
  // buttons on.
  building_.Stop();
  building_ = StartTask(SetupLadder());
}

platform::Task CareerPanel::SetupLadder() {
  for (const auto& button : raceButtons)
    if (button) button->Object().SetActive(false);
  const std::size_t first = static_cast<std::size_t>(page_) * static_cast<std::size_t>(PerPage());
  const std::size_t end = std::min(races.size(), first + static_cast<std::size_t>(PerPage()));
  for (std::size_t i = first; i < end; ++i) {
    // Buttons are looked up by race index, not by place on the page, so the list needs one for
    // each race.
    if (i >= raceButtons.size() || !raceButtons[i]) {
      platform::Log::ErrorFormat("CareerPanel has no button for race {0} of {1}; the ladder stops there.", i,
                                 races.size());
      co_return;
    }
    CareerRaceButton& button = *raceButtons[i];
    platform::SceneObject& object = button.Object();
    object.SetActive(true);
    button.SetupButton(races[i], static_cast<int>(i));
    // Read before the scale is zeroed, as it gives the size the tween grows back to.
    const platform::Vector3 scale = object.GetTransform().LocalScale();
    object.GetTransform().SetLocalScale(platform::Vector3{});
    platform::Tweens::Scale(object, platform::Vector3(scale.x, scale.y, 0), 0.22f);
    co_await platform::WaitRealSeconds(0.08f);
  }
}

}  // namespace ragdash
