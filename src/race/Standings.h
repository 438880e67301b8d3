#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace ragdash {

// One car of the standings: its name and ranking value (higher is better).
using Standing = std::pair<std::string, float>;
// Car name to ranking value, in registration order.
using ScoreTable = std::vector<Standing>;

// Best first: a stable ascending sort by value, then reversed, so among equal values the car
// registered later comes first.
std::vector<Standing> OrderStandings(const ScoreTable& scores);
// The same order as positions in `scores`, written into `order` (which a caller keeps, so that a
// report of every car's progress ten times a second copies no names and allocates nothing).
void OrderStandings(const ScoreTable& scores, std::vector<std::size_t>& order);

}  // namespace ragdash
