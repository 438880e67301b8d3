#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ads/AdService.h"

namespace ragdash::platform {

// How the stand-in ad service behaves for one placement.
struct AdPlacementSettings {
  bool ready = true;
  ShowResult result = ShowResult::Finished;
  // Real seconds the advert stays on screen before its result is reported.
  float seconds = 1.0f;
};

// The stand-in's behaviour per placement name; placements not named use `defaults`.
struct AdServiceSettings {
  AdPlacementSettings defaults;
  std::map<std::string, AdPlacementSettings, std::less<>> placements;

  const AdPlacementSettings& For(std::string_view placement) const {
    auto it = placements.find(placement);
    return it == placements.end() ? defaults : it->second;
  }

  // "Failed", "Skipped" or "Finished" (exact); nothing for any other text.
  static std::optional<ShowResult> ParseResult(std::string_view name);
};

}  // namespace ragdash::platform
