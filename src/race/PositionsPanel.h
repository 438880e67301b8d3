#pragma once

#include <string>
#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/ObjectTemplate.h"
#include "platform/core/scene/Ref.h"
#include "race/PositionDisplayBar.h"
#include "race/Standings.h"

namespace ragdash {

// The live standings list of the race screen: one row per registered car.
class PositionsPanel : public platform::Behaviour {
 public:
  platform::TemplateRef positionDisplayBarTemplate;
  // In creation order; row i shows place i + 1.
  std::vector<platform::Ref<PositionDisplayBar>> bars;

  // The name is not written: the row keeps its template text until the next ShowResults.
  void AddCarPanel(const std::string& name);
  // Throws std::logic_error, writing nothing, when the table has more entries than rows.
  void ShowResults(const ScoreTable& scores);

  static void Describe(platform::TypeBuilder<PositionsPanel>& t);

 private:
  std::vector<std::size_t> order_;  // kept between reports
};

}  // namespace ragdash
