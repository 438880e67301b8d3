#pragma once

#include <vector>

#include "data/RaceInfo.h"
#include "frontend/CareerRaceButton.h"
#include "ui/IPanel.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/time/Task.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash {

// The career ladder: one button per race, open up to the count of opened races.
class CareerPanel : public platform::Behaviour, public IPanel {
 public:
  std::vector<RaceInfo> races;
  std::vector<platform::Ref<CareerRaceButton>> raceButtons;

  // Rebuilds the ladder from the store, the buttons growing in one after another.
  void ShowPanel() override;

  static void Describe(platform::TypeBuilder<CareerPanel>& t) {
    t.Field("races", &CareerPanel::races)
        .Field("raceButtons", &CareerPanel::raceButtons)
        .Method("ShowPanel", &CareerPanel::ShowPanel);
  }

 private:
  platform::Task SetupLadder();
};

}  // namespace ragdash
