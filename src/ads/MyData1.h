#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ragdash {

// The ads manager's view of the remote configuration document; fields named by their keys.
struct MyData1 {
  std::string TotalInterstitialPerc;
  std::string HouseInterstitialPerc;
  std::string UsingAppLovin;
  std::string RewardedAppLovin;

  // Nothing when the text is not one JSON object; a missing or non-text value reads as empty.
  static std::optional<MyData1> FromJson(std::string_view text);
};

}  // namespace ragdash
