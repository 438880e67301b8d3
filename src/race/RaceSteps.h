#pragma once

#include "data/RaceInfo.h"
#include "platform/core/time/CallbackList.h"

namespace ragdash::platform {
class Engine;
class SceneObject;
}

namespace ragdash {

class RaceManager;

// The steps every kind of race takes alike: bringing on the opponents at the start, and at the
// end the result screen, the career bookkeeping and the stopped clock.
class RaceSteps {
 public:
  // Logs the count and activates the first `opponentsCount` of the manager's opponents.
  static void EnableOpponents(const RaceInfo& info, RaceManager& manager);
  static void LogNextLevelLocked(platform::Engine& engine);
  // Starts the race clock: at once, or at the "GO!" of a countdown beside the race on its
  // object, every car held on the grid till then.
  static void StartClock(RaceManager& manager, platform::SceneObject& raceObject);
  // Past the end the player's controls are done: the computer drives the player's car on.
  static void HandPlayerCarToComputer();
  // A career race: its callbacks (which show the career result screen), the position read from
  // that screen, the unlock of a win at the frontier and the prize owed; a quick race: its own
  // callbacks. Then the clock stops and the computer takes the player's car.
  static void Complete(const RaceInfo& info, RaceManager& manager, platform::CallbackList& careerRaceFinished,
                       platform::CallbackList& raceFinished, platform::Engine& engine);
};

}  // namespace ragdash
