#pragma once

#include <vector>

#include "data/RaceInfo.h"
#include "frontend/CareerRaceButton.h"
#include "ui/IPanel.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/TaskHandle.h"
#include "platform/ui/TextLabel.h"

namespace ragdash {

// The career ladder: one button per race, open up to the count of opened races, shown a page of
// `racesPerPage` at a time (0: all on one page).
class CareerPanel : public platform::Behaviour, public IPanel {
 public:
  std::vector<RaceInfo> races;
  std::vector<platform::Ref<CareerRaceButton>> raceButtons;
  int racesPerPage = 0;
  // Hidden on the first and the last page; either may be left out.
  platform::Ref<platform::SceneObject> previousPageButton;
  platform::Ref<platform::SceneObject> nextPageButton;
  // "Page 2 of 3"; empty while there is one page.
  platform::Ref<platform::TextLabel> pageText;

  // Rebuilds the ladder from the store on the page of the frontier race, the buttons growing in
  // one after another.
  void ShowPanel() override;
  void NextPage();
  void PreviousPage();

  int Page() const { return page_; }
  int PageCount() const;

  static void Describe(platform::TypeBuilder<CareerPanel>& t);

 private:
  int PerPage() const;
  void ShowPage(int page);
  platform::Task SetupLadder();

  int page_ = 0;
  platform::TaskHandle building_;
};

}  // namespace ragdash
