/*
 * Prepares the player's driver once, on the first frame: scales the seat joint's break force by
 * difficulty and career progress, then switches on the chosen look and turns the others off.
 */
#include "race/PlayerRagdoll.h"

#include "data/DataManager.h"
#include <algorithm>

#include "platform/core/log/Log.h"
#include "platform/physics/Joint.h"
#include "race/Ragdoll.h"

namespace ragdash {

float PlayerRagdoll::SeatFactor(int difficulty, int openedRaces) const {
  const float byDifficulty = difficulty == 0 ? easySeat : difficulty == 2 ? hardSeat : 1.0f;
  if (forgivingRaces <= 0) return byDifficulty;
  // Falls from 1 with no races opened to 0 at forgivingRaces. On Easy with one of three opened it
  // is 2/3, so the factor is 1.5 * (1 + 0.6 * 2/3) = 2.1.
  const float left = static_cast<float>(forgivingRaces - std::clamp(openedRaces, 0, forgivingRaces)) / forgivingRaces;
  return byDifficulty * (1 + (firstRaceSeat - 1) * left);
}

void PlayerRagdoll::OnFirstFrame() {
  const DataManager data = DataManager::Of(GetEngine());
  if (const auto* ragdoll = Object().GetBehaviour<Ragdoll>())
    if (platform::Joint* seat = ragdoll->seatAttachment.Get())
      seat->SetBreakForce(seat->BreakForce() * SeatFactor(data.Difficulty(), data.UnlockedLevels()));
  const int count = static_cast<int>(ragdollDesigns.size());
  int chosen = data.CurrentRagdollIndex();
  if ((chosen < 0 || chosen >= count) && count > 0) {
    // The showroom shows driver 0 for such a store; the race seats the same driver, not a headless one.
    platform::Log::ErrorFormat("The stored driver {0} is not one of the race's {1} driver looks; racing driver 0.", chosen,
                               count);
    chosen = 0;
  }
  for (int i = 0; i < count; ++i)
    if (platform::SceneObject* look = ragdollDesigns[i].Get()) look->SetActive(i == chosen);
}

}  // namespace ragdash
