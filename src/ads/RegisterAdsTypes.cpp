/*
 * Enters the two advert behaviours in the global type registry, each under its class name as text.
 */
#include "ads/RegisterAdsTypes.h"

#include "ads/AdsManager.h"
#include "ads/GetJSON.h"
#include "platform/core/reflect/TypeRegistry.h"

namespace ragdash {

void RegisterAdsTypes() {
  auto& registry = platform::TypeRegistry::Global();
  registry.Register<AdsManager>("AdsManager");
  registry.Register<GetJSON>("GetJSON");
}

}  // namespace ragdash
