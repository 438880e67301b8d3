#pragma once

#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash {

// In the player's driver template: shows the driver look chosen in the showroom, and sets how
// hard the seat holds the driver: harder than authored on Easy and in the career's first races,
// so that a new player's misjudged corner is not the end of the race and only a real crash
// throws the driver out; less hard on Hard.
class PlayerRagdoll : public platform::Behaviour {
 public:
  std::vector<platform::Ref<platform::SceneObject>> ragdollDesigns;
  float easySeat = 1.5f;
  float hardSeat = 0.75f;
  float firstRaceSeat = 1.6f;  // with no career race opened beyond the first
  int forgivingRaces = 3;      // opened races over which it comes down to the authored strength

  // The seat's strength against the authored one, for a difficulty (0 Easy, 1 Normal, 2 Hard;
  // others read as Normal) and the career races opened beyond the first.
  float SeatFactor(int difficulty, int openedRaces) const;

  static void Describe(platform::TypeBuilder<PlayerRagdoll>& t) {
    t.Field("ragdollDesigns", &PlayerRagdoll::ragdollDesigns)
        .Field("easySeat", &PlayerRagdoll::easySeat)
        .Field("hardSeat", &PlayerRagdoll::hardSeat)
        .Field("firstRaceSeat", &PlayerRagdoll::firstRaceSeat)
        .Field("forgivingRaces", &PlayerRagdoll::forgivingRaces);
  }

 protected:
  void OnFirstFrame() override;
};

}  // namespace ragdash
