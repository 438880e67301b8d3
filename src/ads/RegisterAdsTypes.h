#pragma once

namespace ragdash {

// Registers the advert behaviours with the type registry by name.
void RegisterAdsTypes();

}  // namespace ragdash
