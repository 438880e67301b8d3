#include "app/RaceWatch.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time/Engine.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/log/TextFormat.h"
#include "platform/physics/Joint.h"
#include "platform/physics/RigidBody.h"
#include "race/PositionSystem.h"
#include "race/RaceManager.h"
#include "race/Vehicle.h"

namespace ragdash::app {
namespace {

constexpr std::size_t kImpactFrames = 30;  // half a second at 60 frames a second
constexpr int kImpactSpan = 6;             // frames (0.1 s) over which a change of motion is measured
constexpr float kImpactChange = 3.0f;      // m/s in 0.1 s (3 g): more than driving, braking or cornering does
constexpr float kSettleSeconds = 2.0f;     // the order before the field has spread means nothing
constexpr float kOrderEvery = 1.0f;        // seconds: cars side by side swap places in the ranking back and forth

// A negative time means it never happened and prints as "-"; 65.2 gives "1:05.2", the seconds
// padded with a zero.
std::string Seconds(float s) {
  if (s < 0) return "-";
  const int minutes = static_cast<int>(s / 60);
  return platform::Format("{0}:{1:04.1f}", minutes, s - 60 * minutes);
}

}  // namespace

float CarRecord::BestLap() const { return laps.empty() ? -1 : *std::min_element(laps.begin(), laps.end()); }

void RaceWatch::Start(int laps) {
  started_ = true;
  laps_ = laps;
  watched_.clear();
  cars_.clear();
  order_.clear();
  orderSeen_ = 0;
  // Negative so that the first Look takes the race clock even if it is not counting yet.
  raceTimeSeen_ = -1;
  positionChanges_ = 0;
}

void RaceWatch::Look(platform::Engine& engine) {
  if (!started_ || !PositionSystem::instance || !RaceManager::instance) return;
  const float now = RaceClock(engine);
  JoinReadyCars(engine, now);
  for (std::size_t i = 0; i < watched_.size(); ++i) {
    Watched& w = watched_[i];
    Vehicle* car = w.car.Get();
    if (!car) continue;
    CountLaps(w, *car, cars_[i], now);
    RememberVelocity(w);
    NoteThrowsAndResets(w, *car, cars_[i]);
  }
  CountPositionChanges(now);
}

// The race clock stops at the player's finish; the others' laps are timed on after it.
float RaceWatch::RaceClock(platform::Engine& engine) {
  const double engineTime = engine.Time().Time();
  if (RaceManager::instance->CountTime() || raceTimeSeen_ < 0) {
    raceTimeSeen_ = RaceManager::instance->RaceTime();
    engineTimeSeen_ = engineTime;
  }
  return raceTimeSeen_ + static_cast<float>(engineTime - engineTimeSeen_);
}

// Cars join the watch in scene order; the scene is walked only when one is ready to join.
void RaceWatch::JoinReadyCars(platform::Engine& engine, float now) {
  auto watched = [this](const Vehicle* car) {
    return std::any_of(watched_.begin(), watched_.end(), [car](const Watched& w) { return w.car.Get() == car; });
  };
  const auto& enabled = Vehicle::AllEnabled(engine);
  if (std::none_of(enabled.begin(), enabled.end(), [&](const Vehicle* car) { return car->currentWaypoint && !watched(car); }))
    return;
  for (Vehicle* car : engine.FindBehaviours<Vehicle>()) {
    if (watched(car) || !car->currentWaypoint) continue;
    Watched fresh;
    fresh.car = car;
    fresh.body = car->Object().GetBehaviour<platform::RigidBody>();
    fresh.lapStart = now;
    watched_.push_back(std::move(fresh));
    CarRecord record;
    record.name = car->name;
    cars_.push_back(std::move(record));
  }
}

// Each pass of the last checkpoint since the last look is a lap.
void RaceWatch::CountLaps(Watched& w, const Vehicle& car, CarRecord& record, float now) const {
  const int checkpoints = static_cast<int>(PositionSystem::instance->PositionWaypoints().size());
  if (checkpoints <= 0) return;
  while (w.lastScore < car.positionScore) {
    ++w.lastScore;
    if (w.lastScore % checkpoints != 0) continue;
    record.laps.push_back(now - w.lapStart);
    w.lapStart = now;
    if (static_cast<int>(record.laps.size()) == laps_ && record.finishTime < 0) record.finishTime = now;
  }
}

void RaceWatch::RememberVelocity(Watched& w) {
  auto* body = w.body.Get();
  if (!body) return;
  w.velocities.push_back(body->Velocity());
  if (w.velocities.size() > kImpactFrames) w.velocities.pop_front();
}

// A seat that breaks after a hard change of velocity was broken by an impact; a reset that
// follows counts as one with or without it.
void RaceWatch::NoteThrowsAndResets(Watched& w, const Vehicle& car, CarRecord& record) {
  const bool broken = car.ragdoll && car.ragdoll->seatAttachment && car.ragdoll->seatAttachment->IsBroken();
  if (broken && !w.seatBroken) {
    float hardest = 0;
    for (std::size_t k = kImpactSpan; k < w.velocities.size(); ++k)
      hardest = std::max(hardest, (w.velocities[k] - w.velocities[k - kImpactSpan]).Length());
    w.thrownByImpact = hardest >= kImpactChange;
  }
  w.seatBroken = broken;
  if (car.resetPending && !w.resetPending) {
    ++record.resets;
    if (!w.thrownByImpact) ++record.resetsWithoutImpact;
  }
  w.resetPending = car.resetPending;
}

// Every pair of cars whose order flipped since the last look is one position change.
void RaceWatch::CountPositionChanges(float now) {
  if (now < kSettleSeconds || now - orderSeen_ < kOrderEvery) return;
  orderSeen_ = now;
  std::vector<std::string> order;
  for (const auto& standing : PositionSystem::instance->Results()) order.push_back(standing.first);
  if (order_.size() == order.size()) {
    auto before = [this](const std::string& x, const std::string& y) {
      return std::find(order_.begin(), order_.end(), x) < std::find(order_.begin(), order_.end(), y);
    };
    for (std::size_t a = 0; a < order.size(); ++a)
      for (std::size_t b = a + 1; b < order.size(); ++b)
        if (!before(order[a], order[b])) ++positionChanges_;
  }
  order_ = std::move(order);
}

void RaceWatch::Print(std::FILE* out, const std::vector<CarRecord>& cars, int positionChanges,
                      const std::vector<std::string>& standings) {
  if (cars.empty()) return;
  // Cars named in the standings come first, in that order; the rest follow in record order, so no
  // car is left out.
  std::vector<const CarRecord*> ranked;
  for (const std::string& name : standings)
    for (const CarRecord& car : cars)
      if (car.name == name) ranked.push_back(&car);
  for (const CarRecord& car : cars)
    if (std::find(ranked.begin(), ranked.end(), &car) == ranked.end()) ranked.push_back(&car);
  std::fprintf(out, "Cars:      finish     best lap   laps\n");
  for (std::size_t i = 0; i < ranked.size(); ++i) {
    const CarRecord& car = *ranked[i];
    std::string laps;
    for (float lap : car.laps) laps += platform::Format("{0}{1:.1f}", laps.empty() ? "" : " ", lap);
    std::string resets = car.resets == 0 ? "" : platform::Format(", {0} reset{1}{2}", car.resets, car.resets == 1 ? "" : "s",
                                                                    car.resetsWithoutImpact ? platform::Format(
                                                                        " ({0} without an impact)", car.resetsWithoutImpact)
                                                                                            : "");
    std::fprintf(out, "  %zu. %-8s %-10s %-10s %s%s\n", i + 1, car.name.c_str(), Seconds(car.finishTime).c_str(),
                 Seconds(car.BestLap()).c_str(), laps.empty() ? "-" : laps.c_str(), resets.c_str());
  }
  std::fprintf(out, "Overtakes: %d position changes\n", positionChanges);
}

}  // namespace ragdash::app
