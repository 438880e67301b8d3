#pragma once

#include <optional>
#include <string>

#include "data/RaceMode.h"
#include "data/Reward.h"
#include "platform/media/Sprite.h"

namespace ragdash::platform {
template <typename T>
class TypeBuilder;
}  // namespace ragdash::platform

namespace ragdash {

// One race: what the ladder button shows, which scene to load and what it pays.
struct RaceInfo {
  std::string name;
  int laps = 0;
  int opponentsCount = 0;
  std::string sceneName;
  // The ladder button's picture; never stored, so a race read back from the store has none.
  std::optional<platform::Sprite> sprite;
  RaceMode raceMode = RaceMode::LastManStanding;
  Reward reward;
  bool careerRace = false;
  // The opponents' skill band for this race; 0 and 0: the race scene's own (RaceField).
  float weakestSkill = 0;
  float strongestSkill = 0;

  RaceInfo() = default;
  RaceInfo(std::string name, int laps, int opponentsCount, std::string sceneName,
           std::optional<platform::Sprite> sprite, RaceMode raceMode, Reward reward, bool careerRace);

  // "name, laps, sceneName, moneyReward, mode": a diagnostic text.
  std::string ToString() const;

  // Scene files author races with these field names; the sprite is a picture's asset path.
  static void Describe(platform::TypeBuilder<RaceInfo>& t);
};

}  // namespace ragdash
