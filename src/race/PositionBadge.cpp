/*
 * Works out the player's rank every frame from the live scores, and touches the label only when
 * the place has changed.
 */
#include "race/PositionBadge.h"

#include <cstdio>
#include <string>

#include "data/DataManager.h"
#include "race/PositionSystem.h"
#include "race/Standings.h"

namespace ragdash {

void PositionBadge::PlaceText(int place, char (&buffer)[16]) {
  if (place <= 0) {
    buffer[0] = '\0';
    return;
  }
  const int tens = place % 100 / 10, ones = place % 10;
  // A tens digit of 1 overrides the ones: 12 and 112 take "th", while 23 has tens 2 and ones 3 and
  // takes "rd".
  const char* suffix = tens == 1 ? "th" : ones == 1 ? "st" : ones == 2 ? "nd" : ones == 3 ? "rd" : "th";
  std::snprintf(buffer, sizeof buffer, "%d%s", place, suffix);
}

void PositionBadge::OnFrame() {
  const PositionSystem* system = PositionSystem::instance.Get();
  if (!system) return;
  const std::string& player = DataManager::Of(GetEngine()).PlayerName();
  const ScoreTable& scores = system->Scores();
  // The standings list's own order, into a kept list: no names copied, nothing allocated.
  OrderStandings(scores, order_);
  int place = 0;
  for (std::size_t k = 0; k < order_.size(); ++k)
    if (scores[order_[k]].first == player) {
      place = static_cast<int>(k) + 1;
      break;
    }
  // place_ starts at -1, which no search yields, so the first pass writes the label even when the
  // place is 0.
  if (place == place_) return;
  place_ = place;
  char text[16];
  PlaceText(place, text);
  if (platform::TextLabel* label = badgeText.Get()) label->SetText(text);
}

}  // namespace ragdash
