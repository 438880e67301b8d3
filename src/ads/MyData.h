#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

  // A caption or title longer than this is cut to it: a remote text of megabytes would be
  // laid out every frame it shows.
  static constexpr std::size_t kMaxTextChars = 200;
  // An address or identifier longer than its limit is not used at all: cut, it would name
  // something else.
  static constexpr std::size_t kMaxIdChars = 200;
  static constexpr std::size_t kMaxAddressChars = 2048;

  // Nothing when the text is not one JSON object (the reason goes to *error); a missing or
  // non-text value reads as empty. Each value over its limit adds a line to *notes.
  static std::optional<MyData> FromJson(std::string_view text, std::string* error = nullptr,
                                        std::vector<std::string>* notes = nullptr);
};

}  // namespace ragdash
