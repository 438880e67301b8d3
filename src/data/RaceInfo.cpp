/*
 * Fills a race in one step from its parts and renders it as a single line of text.
 */
#include "data/RaceInfo.h"

#include <utility>

#include "platform/core/log/TextFormat.h"

namespace ragdash {

RaceInfo::RaceInfo(std::string name, int laps, int opponentsCount, std::string sceneName,
                   std::optional<platform::Sprite> sprite, RaceMode raceMode, Reward reward, bool careerRace)
    : name(std::move(name)),
      laps(laps),
      opponentsCount(opponentsCount),
      sceneName(std::move(sceneName)),
      sprite(std::move(sprite)),
      raceMode(raceMode),
      reward(reward),
      careerRace(careerRace) {}

// The qualified ragdash::ToString is needed: inside this member the plain name would find the
// member itself, which takes no argument.
std::string RaceInfo::ToString() const {
  return platform::Format("{0}, {1}, {2}, {3}, {4}", name, laps, sceneName, reward.moneyReward,
                          ragdash::ToString(raceMode));
}

}  // namespace ragdash
