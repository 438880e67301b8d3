/*
 * Takes a snapshot of the advert being shown, if there is one, and turns it into text; the
 * countdown moves only when Of is called again.
 */
#include "platform/window/AdvertOverlay.h"

#include <cmath>

#include "platform/ads/LocalAdService.h"
#include "platform/core/time/Engine.h"
#include "platform/core/log/TextFormat.h"

namespace ragdash::platform {

std::optional<AdvertOverlay> AdvertOverlay::Of(const Engine& engine) {
  // The cast is null both for no service and for one of another type.
  const auto* service = dynamic_cast<const LocalAdService*>(engine.Service<AdService>());
  if (!service || service->Showing().empty()) return std::nullopt;
  // 4.2 seconds left is shown as 5.
  return AdvertOverlay{std::string(service->Showing()),
                       static_cast<int>(std::ceil(service->ShowingSecondsLeft()))};
}

std::vector<std::string> AdvertOverlay::Lines() const {
  return {"Advert", placement, Format("Ends in {0}", secondsLeft)};
}

}  // namespace ragdash::platform
