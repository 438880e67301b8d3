#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ragdash {

// The house advert's view of the remote configuration document; fields named by their keys.
struct MyData {
  std::string IsEnabled;
  std::string AppTitle;
  std::string IconUrl;
  std::string InterstitialSpriteUrl;
  std::string Id;
  std::string Text;
  std::string FRate;
  std::string TotalInterstitialPerc;
  std::string HouseInterstitialPerc;

  // Nothing when the text is not one JSON object; a missing or non-text value reads as empty.
  static std::optional<MyData> FromJson(std::string_view text);
};

}  // namespace ragdash
