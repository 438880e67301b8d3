#pragma once

#include <memory>

#include "data/RaceInfo.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/time/CallbackList.h"
#include "race/LapText.h"

namespace ragdash::platform {
class Engine;
}

namespace ragdash {

class RaceManager;

// What every kind of race holds alike, owned by each kind (they share no base beyond IRace): the
// manager and record it runs on, its lap label, the lap being driven, whether it is decided, and
// the callback lists its end invokes.
class RaceState {
 public:
  // `kind` names the race in the error of a race read before its start ("the sprint race").
  explicit RaceState(const char* kind) : kind_(kind) {}

  platform::Ref<RaceManager> raceManager;
  std::shared_ptr<RaceInfo> raceInfo;  // the manager's own record, shared rather than copied
  platform::Ref<LapText> lapText;
  int currentLap = 1;  // one more than the laps completed
  float lapStartTime = 0;  // the race time at which the current lap began
  bool raceComplete = false;
  platform::CallbackList careerRaceFinished;
  platform::CallbackList raceFinished;

  // Takes the manager, its record of the race and its lap label.
  void Start(std::shared_ptr<RaceInfo> info, RaceManager& manager);
  // A lap completed: the next begins now.
  void NextLap();
  // The race being run; throws before the start.
  const RaceInfo& Info() const;
  // The end every kind takes (result screen, career bookkeeping, the stopped clock); then decided.
  void Complete(platform::Engine& engine);

  static void Describe(platform::TypeBuilder<RaceState>& t) {
    t.Field("careerRaceFinished", &RaceState::careerRaceFinished).Field("raceFinished", &RaceState::raceFinished);
  }

  // What scene files see of a kind of race: its state's callback lists and the hooks they call.
  template <typename Race>
  static void DescribeKind(platform::TypeBuilder<Race>& t, RaceState Race::*state) {
    t.PartFields(state)
        .Method("RegisterAsCurrentRace", &Race::RegisterAsCurrentRace)
        .Method("LapComplete", &Race::LapComplete)
        .Method("RaceComplete", &Race::RaceComplete);
  }

 private:
  const char* kind_;
};

}  // namespace ragdash
