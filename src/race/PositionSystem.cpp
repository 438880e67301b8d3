/*
 * Turns the cars' progress reports into one score per car, higher meaning better placed, and hands
 * the scores to the panel, which does the sorting. The participant, score, retirement and finish
 * tables grow together in RegisterCar and are never reordered, so one index means the same car in
 * all of them. CalculatePositions rebuilds every score after a report, a retirement or the switch
 * to distance ranking.
 */
#include "race/PositionSystem.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/log/TextFormat.h"

namespace ragdash {

void PositionSystem::Describe(platform::TypeBuilder<PositionSystem>& t) {
  t.Field("positionWaypoints", &PositionSystem::positionWaypoints)
      .Field("positionsPanel", &PositionSystem::positionsPanel);
}

platform::Ref<PositionSystem> PositionSystem::instance;

void PositionSystem::OnCreate() {
  // The first system created takes the slot; later ones leave it alone while that reference holds.
  if (!instance) instance = this;
}

platform::Transform& PositionSystem::FirstWaypoint() const {
  if (positionWaypoints.empty() || !positionWaypoints.front())
    throw std::logic_error("the position system has no first checkpoint");
  return positionWaypoints.front()->GetTransform();
}

void PositionSystem::RegisterCar(const std::string& name) {
  auto known = [&](const auto& entry) { return entry.first == name; };
  // Checked before any table grows, so a throw leaves all four the same length.
  if (std::any_of(participants.begin(), participants.end(), known))
    throw std::invalid_argument(platform::Format("a car named \"{0}\" is already registered", name));
  participants.emplace_back(name, Progress{0.0f, 0.0f});
  scores.emplace_back(name, 0.0f);
  retiredOrder_.push_back(-1);
  finishOrder_.push_back(-1);
  // In a distance race the initial score of 0 would read as nothing left to drive and lead every
  // car still on the road, so the real distance is worked out before the panel shows it.
  if (toFinish_ || retiredCount_ > 0) CalculatePositions();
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

namespace {

// Out of the race: below any car still in it, the later out the higher.
constexpr float kRetired = -1e9f;
// Across the finish of a point-to-point race: above any car still driving, the sooner the higher.
constexpr float kFinished = 1e8f;
// Wide enough to survive float rounding: neighbouring floats are 64 apart near 1e9 and 8 apart
// near 1e8, so steps of 1 would vanish there.
constexpr float kOrderStep = 1000.0f;

}  // namespace

void PositionSystem::CalculatePositions() {
  // The tables share one order, so entry i of both is the same car.
  for (std::size_t i = 0; i < participants.size(); ++i) {
    const Progress& progress = participants[i].second;
    // Tested first, so retirement outranks any progress or finish. The first car out scores -1e9
    // and the second 1000 more, which puts it above the first.
    if (retiredOrder_[i] >= 0) {
      scores[i].second = kRetired + kOrderStep * static_cast<float>(retiredOrder_[i]);
    } else if (toFinish_) {
      // The finishing number is given once, when the count first reaches the number of
      // checkpoints, and later reports can't change it.
      if (finishOrder_[i] < 0 && progress[1] >= static_cast<float>(positionWaypoints.size()))
        finishOrder_[i] = finishedCount_++;
      scores[i].second = finishOrder_[i] >= 0 ? kFinished - kOrderStep * static_cast<float>(finishOrder_[i])
                                              : -RemainingFrom(progress);
    } else {
      // One checkpoint outweighs any distance under 100000: 3 passed with 40 to go scores 299960,
      // 2 passed with 5 to go scores 199995.
      const float passed = progress[1] * 100000.0f;
      scores[i].second = passed - progress[0];
    }
  }
}

// Leg lengths are measured here once, so the checkpoints must be listed and in place before the
// call.
void PositionSystem::RankByDistanceToFinish() {
  toFinish_ = true;
  const std::size_t n = positionWaypoints.size();
  legsToFinish_.assign(n, 0.0f);
  // Sums backwards from the finish, whose own entry stays 0: three checkpoints with legs of 100
  // and 50 give {150, 50, 0}. The test precedes the decrement, so i is at least 1 in the body, and
  // a list of none or one skips the loop.
  for (std::size_t i = n; i-- > 1;) {
    const PositionWaypoint* from = positionWaypoints[i - 1].Get();
    const PositionWaypoint* to = positionWaypoints[i].Get();
    const float leg = from && to ? platform::Vector3::Distance(from->GetTransform().Position(), to->GetTransform().Position()) : 0.0f;
    legsToFinish_[i - 1] = legsToFinish_[i] + leg;
  }
  CalculatePositions();
  if (PositionsPanel* panel = positionsPanel.Get()) panel->ShowResults(scores);
}

float PositionSystem::RemainingFrom(const Progress& progress) const {
  // Checkpoints passed is also the index of the one aimed at, until the finish.
  const float passed = progress[1];
  if (passed >= static_cast<float>(legsToFinish_.size())) return 0.0f;
  const std::size_t target = passed > 0 ? static_cast<std::size_t>(passed) : 0;
  // Distance to the checkpoint aimed at plus the legs beyond it: 30 short of the second of those
  // three gives 30 + 50 = 80.
  return progress[0] + legsToFinish_[target];
}

int PositionSystem::IndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < participants.size(); ++i)
    if (participants[i].first == name) return static_cast<int>(i);
  return -1;
}

// Also 0 for an unknown name and for a race not ranked by distance, so 0 alone doesn't prove a
// finish.
float PositionSystem::DistanceToFinish(const std::string& name) const {
  const int i = IndexOf(name);
  if (i < 0 || !toFinish_ || finishOrder_[i] >= 0) return 0.0f;
  return RemainingFrom(participants[i].second);
}

void PositionSystem::Retire(const std::string& name) {
  const int i = IndexOf(name);
  if (i < 0) throw std::invalid_argument(platform::Format("no car named \"{0}\" is registered", name));
  // A repeated call keeps the car's first number, so RetiredCount counts each car once.
  if (retiredOrder_[i] >= 0) return;
  retiredOrder_[i] = retiredCount_++;
  CalculatePositions();
  if (PositionsPanel* panel = positionsPanel.Get()) panel->ShowResults(scores);
}

// Unlike Retire, answers false for an unknown name instead of throwing.
bool PositionSystem::Retired(const std::string& name) const {
  const int i = IndexOf(name);
  return i >= 0 && retiredOrder_[i] >= 0;
}

}  // namespace ragdash
