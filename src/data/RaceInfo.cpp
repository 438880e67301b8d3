/*
 * Registers the fields of a race for reflection, builds a race from its parts and formats one as
 * diagnostic text.
 */
#include "data/RaceInfo.h"

#include <utility>

#include "platform/core/log/TextFormat.h"
#include "platform/core/reflect/FieldCheck.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/media/SpriteAsset.h"

namespace ragdash {

void RaceInfo::Describe(platform::TypeBuilder<RaceInfo>& t) {
  // The minimum of one lap is stricter than the member's default of 0; zero opponents pass, as a
  // time trial needs.
  t.Field("name", &RaceInfo::name)
      .Field("laps", &RaceInfo::laps, platform::FieldCheck::AtLeast(1, "a race needs a lap to end"))
      .Field("opponentsCount", &RaceInfo::opponentsCount,
             platform::FieldCheck::AtLeast(0, "a race cannot have fewer than no opponents"))
      .Field("sceneName", &RaceInfo::sceneName)
      .Field("sprite", &RaceInfo::sprite)
      .Field("raceMode", &RaceInfo::raceMode)
      .Field("reward", &RaceInfo::reward)
      .Field("careerRace", &RaceInfo::careerRace)
      .Field("weakestSkill", &RaceInfo::weakestSkill)
      .Field("strongestSkill", &RaceInfo::strongestSkill);
}

// Leaves the skill band at 0 and 0, the scene's own, and does not apply the minimums checked in
// Describe.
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

std::string RaceInfo::ToString() const {
  // The qualifier on the mode's ToString is needed because the member ToString hides the free
  // function here.
  return platform::Format("{0}, {1}, {2}, {3}, {4}", name, laps, sceneName, reward.moneyReward,
                          ragdash::ToString(raceMode));
}

}  // namespace ragdash
