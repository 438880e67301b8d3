#include "race/PositionSystem.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/scene/SceneObject.h"
#include "platform/core/log/TextFormat.h"

namespace ragdash {

platform::Ref<PositionSystem> PositionSystem::instance;

void PositionSystem::OnCreate() {
  if (!instance) instance = this;
}

platform::Transform& PositionSystem::FirstWaypoint() const {
  if (positionWaypoints.empty() || !positionWaypoints.front())
    throw std::logic_error("the position system has no first checkpoint");
  return positionWaypoints.front()->GetTransform();
}

void PositionSystem::RegisterCar(const std::string& name) {
  auto known = [&](const auto& entry) { return entry.first == name; };
  if (std::any_of(participants.begin(), participants.end(), known))
    throw std::invalid_argument(platform::Format("a car named \"{0}\" is already registered", name));
  participants.emplace_back(name, Progress{0.0f, 0.0f});
  scores.emplace_back(name, 0.0f);
  if (PositionsPanel* panel = positionsPanel.Get()) {
    panel->AddCarPanel(name);
    // Filled at once: cars report only in running game time, and the first race waits, frozen,
    // for the control choice with the list on the screen.
    panel->ShowResults(scores);
  }
}

void PositionSystem::RegisterDriverPosition(const std::string& name, int /*currentWaypoint*/,
                                            float distanceToWaypoint, int score) {
  auto entry = std::find_if(participants.begin(), participants.end(),
                            [&](const auto& e) { return e.first == name; });
  if (entry == participants.end())
    throw std::invalid_argument(platform::Format("no car named \"{0}\" is registered", name));
  entry->second = Progress{distanceToWaypoint, static_cast<float>(score)};
  CalculatePositions();
  if (PositionsPanel* panel = positionsPanel.Get()) panel->ShowResults(scores);
}

void PositionSystem::CalculatePositions() {
  // The tables share one order, so entry i of both is the same car.
  for (std::size_t i = 0; i < participants.size(); ++i) {
    const Progress& progress = participants[i].second;
    const float passed = progress[1] * 100000.0f;
    scores[i].second = passed - progress[0];
  }
}

}  // namespace ragdash
