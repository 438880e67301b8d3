#pragma once

#include <memory>

#include "data/RaceInfo.h"

namespace ragdash {

class RaceManager;

// A kind of race the race manager can run.
class IRace {
 public:
  virtual ~IRace() = default;
  // `raceInfo` is the manager's own record, shared rather than copied.
  virtual void StartRace(std::shared_ptr<RaceInfo> raceInfo, RaceManager& raceManager) = 0;
  virtual void RegisterAsCurrentRace() = 0;
  virtual void LapComplete() = 0;
  virtual void RaceComplete() = 0;
  // Once true the race is decided: crashes no longer end it.
  virtual bool Finished() const { return false; }
  // The lap the player is driving: one more than the laps completed (a race without laps stays
  // on its first).
  virtual int CurrentLap() const = 0;
  // The race time at which that lap began (0 for the first).
  virtual float LapStartTime() const = 0;
};

}  // namespace ragdash
