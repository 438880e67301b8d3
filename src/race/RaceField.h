#pragma once

#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash {

// Lines up the field of a race on its first frame: the opponents that take part on the grid
// slots from the front, the player's car on the slot behind them, and each opponent a driving
// skill of its own, spread evenly from the weakest to the strongest and dealt out in an order
// drawn from the race's random source (so a seeded race repeats). The player's difficulty setting
// moves that band: Easy lower, Hard closer to the strongest.
class RaceField : public platform::Behaviour {
 public:
  std::vector<platform::Ref<platform::SceneObject>> gridSlots;  // front to back
  float weakestSkill = 0.85f;
  float strongestSkill = 1.0f;

  struct SkillBand {
    float weakest, strongest;
  };
  // The band of skills for a difficulty (DataManager::Difficulty) from the scene's own band.
  static SkillBand BandFor(int difficulty, float weakest, float strongest);

  static void Describe(platform::TypeBuilder<RaceField>& t);

 protected:
  void OnFirstFrame() override;
};

}  // namespace ragdash
