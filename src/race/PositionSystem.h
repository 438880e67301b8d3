#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/Transform.h"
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

  // A point-to-point race: the checkpoints run from the start to the finish (the last one), and
  // the cars rank by the distance left along them, those that crossed the finish first of all
  // in the order they crossed it.
  void RankByDistanceToFinish();
  bool RanksByDistanceToFinish() const { return toFinish_; }
  // Metres left along the checkpoints by the car's last report; 0 once it has finished.
  float DistanceToFinish(const std::string& name) const;
  // The car is out of the race: from now on it ranks below every car still in it, and above the
  // cars that went out before it. Its reports still arrive and change nothing.
  void Retire(const std::string& name);
  bool Retired(const std::string& name) const;
  int RetiredCount() const { return retiredCount_; }

  // Both in registration order.
  const ParticipantTable& Participants() const { return participants; }
  const ScoreTable& Scores() const { return scores; }

  static void Describe(platform::TypeBuilder<PositionSystem>& t);

 protected:
  void OnCreate() override;

 private:
  void CalculatePositions();

  int IndexOf(const std::string& name) const;
  float RemainingFrom(const Progress& progress) const;

  ParticipantTable participants;
  ScoreTable scores;
  // Per car, in registration order: the order it went out (-1: still in), and for a
  // point-to-point race the order it crossed the finish (-1: not yet).
  std::vector<int> retiredOrder_;
  std::vector<int> finishOrder_;
  int retiredCount_ = 0;
  int finishedCount_ = 0;
  bool toFinish_ = false;
  // Metres along the checkpoints from checkpoint i to the finish.
  std::vector<float> legsToFinish_;
};

}  // namespace ragdash
