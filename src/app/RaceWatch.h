#pragma once

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/core/scene/Ref.h"
#include "platform/core/math/Vector3.h"

namespace ragdash {
class Vehicle;
}
namespace ragdash::platform {
class Engine;
class RigidBody;
}

namespace ragdash::app {

// One car of a watched race.
struct CarRecord {
  std::string name;
  std::vector<float> laps;      // seconds per completed lap, in order
  float finishTime = -1;        // race seconds when it completed the race's laps; -1: not (yet)
  int resets = 0;               // times its driver was put back after touching the ground
  int resetsWithoutImpact = 0;  // of those, how many followed a thrown-out driver with no impact
  float BestLap() const;
};

// Follows every car of a race from frame to frame: laps (one lap is a pass of every checkpoint),
// finishing times, drivers thrown out and put back, and the changes of order in the standings.
class RaceWatch {
 public:
  // From now on, in the race scene that is loaded; `laps` the race's laps.
  void Start(int laps);
  // After every frame; does nothing once the race scene is gone.
  void Look(platform::Engine& engine);

  const std::vector<CarRecord>& Cars() const { return cars_; }
  int PositionChanges() const { return positionChanges_; }

  // The per-car lines of the headless summary, in the order of `standings`.
  static void Print(std::FILE* out, const std::vector<CarRecord>& cars, int positionChanges,
                    const std::vector<std::string>& standings);

 private:
  struct Watched {
    platform::Ref<Vehicle> car;
    platform::Ref<platform::RigidBody> body;  // the car's, when it has one
    int lastScore = 0;
    float lapStart = 0;
    bool seatBroken = false;
    bool resetPending = false;
    bool thrownByImpact = false;
    std::deque<platform::Vector3> velocities;  // the last half second, one per frame
  };
  float RaceClock(platform::Engine& engine);
  void JoinReadyCars(platform::Engine& engine, float now);
  void CountLaps(Watched& w, const Vehicle& car, CarRecord& record, float now) const;
  static void RememberVelocity(Watched& w);
  static void NoteThrowsAndResets(Watched& w, const Vehicle& car, CarRecord& record);
  void CountPositionChanges(float now);

  bool started_ = false;
  int laps_ = 0;
  std::vector<Watched> watched_;
  std::vector<CarRecord> cars_;
  std::vector<std::string> order_;
  float orderSeen_ = 0;
  float raceTimeSeen_ = -1;
  double engineTimeSeen_ = 0;
  int positionChanges_ = 0;
};

}  // namespace ragdash::app
