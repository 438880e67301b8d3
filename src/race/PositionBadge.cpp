#include "race/PositionBadge.h"

#include <cstdio>
#include <string>

#include "data/DataManager.h"
#include "race/PositionSystem.h"

namespace ragdash {

void PositionBadge::PlaceText(int place, char (&buffer)[16]) {
  if (place <= 0) {
    buffer[0] = '\0';
    return;
  }
  const int tens = place % 100 / 10, ones = place % 10;
  const char* suffix = tens == 1 ? "th" : ones == 1 ? "st" : ones == 2 ? "nd" : ones == 3 ? "rd" : "th";
  std::snprintf(buffer, sizeof buffer, "%d%s", place, suffix);
}

void PositionBadge::OnFrame() {
  const PositionSystem* system = PositionSystem::instance.Get();
  if (!system) return;
  const std::string& player = DataManager::Of(GetEngine()).PlayerName();
  const ScoreTable& scores = system->Scores();
  // The standings' order without building it: ahead are the higher values, and among equal ones
  // the cars registered later.
  int place = 0;
  for (std::size_t i = 0; i < scores.size(); ++i) {
    if (scores[i].first != player) continue;
    place = 1;
    for (std::size_t j = 0; j < scores.size(); ++j)
      if (j != i && (scores[j].second > scores[i].second || (scores[j].second == scores[i].second && j > i))) ++place;
    break;
  }
  if (place == place_) return;
  place_ = place;
  char text[16];
  PlaceText(place, text);
  if (platform::TextLabel* label = badgeText.Get()) label->SetText(text);
}

}  // namespace ragdash
