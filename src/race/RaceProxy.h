#pragma once

#include "platform/core/scene/Behaviour.h"

namespace ragdash {

// On each car: forwards the player's lap reports to the current race.
class RaceProxy : public platform::Behaviour {
 public:
  void LapComplete();

  static void Describe(platform::TypeBuilder<RaceProxy>& t);
};

}  // namespace ragdash
