#pragma once

#include <string_view>

namespace ragdash {

// The preference keys under which the current race is stored.
struct RaceInfoKeys {
  static constexpr std::string_view nameKey = "RACE_NAME";
  static constexpr std::string_view lapsKey = "LAPS_KEY";
  static constexpr std::string_view oponentsCountKey = "OPPONENTS_COUNT";
  static constexpr std::string_view sceneNameKey = "SCENE_NAME";
  static constexpr std::string_view raceModeKey = "RACE_MODE";
  static constexpr std::string_view rewardMoneyKey = "REWARD_MONEY";
  static constexpr std::string_view rewardDiamondsKey = "REWARD_DIAMONDS";
  static constexpr std::string_view careerRaceBoolKey = "CARREER_RACE_BOOL";
  // The race's own opponent skill band in thousandths; 0: the race scene's.
  static constexpr std::string_view weakestSkillKey = "RACE_WEAKEST_SKILL";
  static constexpr std::string_view strongestSkillKey = "RACE_STRONGEST_SKILL";
};

}  // namespace ragdash
