#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "race/RaceOverPanel.h"

namespace ragdash {

// On a trigger volume covering ground: a driver thrown out of a computer-driven car that touches
// it is put back after five seconds; the player's driver loses the race.
class GroundCollision : public platform::Behaviour {
 public:
  // The physics layer of the drivers' body parts.
  static constexpr int kRagdollLayer = 10;

  platform::Ref<RaceOverPanel> raceOverPanel;
  bool gameOver = false;

  static void Describe(platform::TypeBuilder<GroundCollision>& t) {
    t.Field("raceOverPanel", &GroundCollision::raceOverPanel);
  }

 protected:
  void OnTriggerBegin(platform::Collider& other) override;

 private:
  platform::Task RaceOver(float delay);
};

}  // namespace ragdash
