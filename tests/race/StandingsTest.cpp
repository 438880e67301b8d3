/*
 * Checks both forms of OrderStandings against a reference order on 500 random tables. PlainOrder
 * works out the expected list, and the test compares car names place by place, once through the
 * index list that the two-argument form fills and once through the list that the other form
 * returns. Names are unique within a table, so even tied or NaN scores have exactly one right
 * order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "race/Standings.h"

namespace ragdash {
namespace {

// The order as a plain stable sort gives it: ascending, NaN lowest, then reversed.
std::vector<Standing> PlainOrder(ScoreTable scores) {
  std::stable_sort(scores.begin(), scores.end(), [](const Standing& a, const Standing& b) {
    // NaN compares false with everything, so a bare < would break the ordering that stable_sort
    // requires. Here two NaNs tie.
    if (std::isnan(a.second)) return !std::isnan(b.second);
    return a.second < b.second;
  });
  // The reversal flips ties too: Car 2 and Car 5, both at 1.0, come out as Car 5, Car 2.
  std::reverse(scores.begin(), scores.end());
  return scores;
}

TEST(StandingsTest, BothOrdersMatchAPlainStableSortOnRandomTablesWithTiesAndNaN) {
  std::mt19937 random(20261224);
  std::vector<std::size_t> order;  // kept across tables, as the standings list keeps it
  const float values[] = {0.0f, 1.0f, 1.0f, -3.5f, 499988.0f, std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity()};
  for (int round = 0; round < 500; ++round) {
    ScoreTable scores;
    const int cars = std::uniform_int_distribution<int>(0, 50)(random);
    for (int k = 0; k < cars; ++k) {
      const bool listed = std::uniform_int_distribution<int>(0, 3)(random) == 0;
      const float value = listed ? values[std::uniform_int_distribution<int>(0, 6)(random)]
                                 : std::uniform_real_distribution<float>(-10, 10)(random);
      scores.emplace_back("Car " + std::to_string(k), value);
    }
    const std::vector<Standing> expected = PlainOrder(scores);
    OrderStandings(scores, order);
    ASSERT_EQ(order.size(), scores.size());
    const std::vector<Standing> ordered = OrderStandings(scores);
    ASSERT_EQ(ordered.size(), scores.size());
    for (std::size_t i = 0; i < scores.size(); ++i) {
      EXPECT_EQ(scores[order[i]].first, expected[i].first) << "round " << round << ", place " << i;
      EXPECT_EQ(ordered[i].first, expected[i].first) << "round " << round << ", place " << i;
    }
  }
}

}  // namespace
}  // namespace ragdash
