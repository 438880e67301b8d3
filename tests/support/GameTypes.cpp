#include "support/GameTypes.h"

#include "ads/RegisterAdsTypes.h"
#include "data/RegisterDataTypes.h"
#include "frontend/RegisterFrontendTypes.h"
#include "input/controls/RegisterControlsTypes.h"
#include "input/hub/RegisterInputTypes.h"
#include "platform/RegisterPlatformTypes.h"
#include "platform/physics/RegisterPhysicsTypes.h"
#include "race/RegisterRaceTypes.h"
#include "ui/RegisterUiTypes.h"

namespace ragdash::test {

void RegisterAllGameTypes() {
  platform::RegisterPlatformTypes();
  platform::RegisterPhysicsTypes();
  RegisterDataTypes();
  RegisterUiTypes();
  RegisterInputTypes();
  RegisterControlsTypes();
  RegisterAdsTypes();
  RegisterRaceTypes();
  RegisterFrontendTypes();
}

}  // namespace ragdash::test
