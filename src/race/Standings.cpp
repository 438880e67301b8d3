#include "race/Standings.h"

#include <algorithm>
#include <cmath>

namespace ragdash {

void OrderStandings(const ScoreTable& scores, std::vector<std::size_t>& order) {
  // NaN sorts lowest so that the comparison stays a strict weak order.
  auto below = [&](std::size_t a, std::size_t b) {
    const float x = scores[a].second, y = scores[b].second;
    if (std::isnan(x)) return !std::isnan(y);
    return x < y;
  };
  // A stable insertion sort, ascending: the list is short and mostly in the last report's order,
  // and unlike std::stable_sort it needs no buffer of its own.
  order.clear();
  for (std::size_t i = 0; i < scores.size(); ++i) {
    std::size_t at = order.size();
    order.push_back(i);
    for (; at > 0 && below(i, order[at - 1]); --at) order[at] = order[at - 1];
    order[at] = i;
  }
  std::reverse(order.begin(), order.end());
}

std::vector<Standing> OrderStandings(const ScoreTable& scores) {
  std::vector<std::size_t> order;
  OrderStandings(scores, order);
  std::vector<Standing> ordered;
  ordered.reserve(order.size());
  for (std::size_t i : order) ordered.push_back(scores[i]);
  return ordered;
}

}  // namespace ragdash
