#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ragdash::platform {

class Engine;

// The stand-in ad service's advert as the window shows it: while LocalAdService::Showing() names
// a placement, the whole screen is a dark placeholder with "Advert", the placement and a
// countdown, drawn over everything; it goes when the service reports the advert's result.
struct AdvertOverlay {
  std::string placement;
  int secondsLeft = 0;  // whole seconds, rounded up

  // The advert on screen in `engine`; nothing when its ad service is not the stand-in or shows none.
  static std::optional<AdvertOverlay> Of(const Engine& engine);
  // The lines drawn, top to bottom: "Advert", the placement, the countdown.
  std::vector<std::string> Lines() const;
};

}  // namespace ragdash::platform
