#include "race/Standings.h"

#include <algorithm>
#include <cmath>

namespace ragdash {

std::vector<Standing> OrderStandings(const ScoreTable& scores) {
  std::vector<Standing> ordered(scores);
  // NaN sorts lowest so that the comparison stays a strict weak order.
  std::stable_sort(ordered.begin(), ordered.end(), [](const Standing& a, const Standing& b) {
    if (std::isnan(a.second)) return !std::isnan(b.second);
    return a.second < b.second;
  });
  std::reverse(ordered.begin(), ordered.end());
  return ordered;
}

}  // namespace ragdash
