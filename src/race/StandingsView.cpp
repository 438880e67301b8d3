/*
 * Sorts the position system's scores anew for each request and keeps only a reference to the
 * system, so no order is cached between calls.
 */
#include "race/StandingsView.h"

#include <iterator>
#include <ranges>
#include <stdexcept>

#include "race/PositionSystem.h"

namespace ragdash {

// So the standard range algorithms can walk the view.
static_assert(std::input_iterator<StandingsView::Iterator>);
static_assert(std::ranges::input_range<StandingsView>);

StandingsView::StandingsView(PositionSystem& system) : system_(&system) {}

std::vector<Standing> StandingsView::Evaluate() const {
  PositionSystem* system = system_.Get();
  if (!system) return {};
  return OrderStandings(system->Scores());
}

StandingsView::Iterator StandingsView::begin() const {
  // Copies of the iterator share this sorted snapshot, so a traversal keeps its order while scores
  // change.
  return Iterator(std::make_shared<const std::vector<Standing>>(Evaluate()));
}

std::size_t StandingsView::size() const {
  PositionSystem* system = system_.Get();
  // Sorting does not change the count, so it is skipped here.
  return system ? system->Scores().size() : 0;
}

Standing StandingsView::operator[](std::size_t index) const {
  // Sorts the whole table per index, so a loop by index may mix moments; Evaluate gives one.
  std::vector<Standing> ordered = Evaluate();
  if (index >= ordered.size()) throw std::out_of_range("standings index past the last car");
  return ordered[index];
}

}  // namespace ragdash
