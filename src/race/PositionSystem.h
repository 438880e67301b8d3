#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/Transform.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "race/PositionWaypoint.h"
#include "race/PositionsPanel.h"
#include "race/Standings.h"
#include "race/StandingsView.h"

namespace ragdash {

// Ranks the cars of a race from their progress reports.
class PositionSystem : public platform::Behaviour {
 public:
  // Element 0: last reported distance to the target checkpoint; element 1: checkpoints passed.
  using Progress = std::array<float, 2>;
  using ParticipantTable = std::vector<std::pair<std::string, Progress>>;

  static platform::Ref<PositionSystem> instance;

  std::vector<platform::Ref<PositionWaypoint>> positionWaypoints;
  platform::Ref<PositionsPanel> positionsPanel;

  const std::vector<platform::Ref<PositionWaypoint>>& PositionWaypoints() const { return positionWaypoints; }
  platform::Transform& FirstWaypoint() const;

  // Throws std::invalid_argument for a name already registered, changing nothing.
  void RegisterCar(const std::string& name);
  // `currentWaypoint` plays no part in the ranking. Throws std::invalid_argument for a name that
  // was never registered, changing nothing.
  void RegisterDriverPosition(const std::string& name, int currentWaypoint, float distanceToWaypoint, int score);
  StandingsView Results() { return StandingsView(*this); }

  // Both in registration order.
  const ParticipantTable& Participants() const { return participants; }
  const ScoreTable& Scores() const { return scores; }

  static void Describe(platform::TypeBuilder<PositionSystem>& t) {
    t.Field("positionWaypoints", &PositionSystem::positionWaypoints)
        .Field("positionsPanel", &PositionSystem::positionsPanel);
  }

 protected:
  void OnCreate() override;

 private:
  void CalculatePositions();

  ParticipantTable participants;
  ScoreTable scores;
};

}  // namespace ragdash
