/*
 * Runs one registration function per library, one after another, starting with the platform's and
 * ending with the front end's; it keeps no state, so a library's types are registered here through
 * its single call.
 */
#include "app/RegisterGameTypes.h"

#include "ads/RegisterAdsTypes.h"
#include "data/RegisterDataTypes.h"
#include "frontend/RegisterFrontendTypes.h"
#include "input/controls/RegisterControlsTypes.h"
#include "input/hub/RegisterInputTypes.h"
#include "platform/RegisterPlatformTypes.h"
#include "race/RegisterRaceTypes.h"
#include "ui/RegisterUiTypes.h"

namespace ragdash::app {

void RegisterGameTypes() {
  platform::RegisterPlatformTypes();  // physics types included
  RegisterDataTypes();
  RegisterUiTypes();
  RegisterInputTypes();
  RegisterControlsTypes();
  RegisterAdsTypes();
  RegisterRaceTypes();
  RegisterFrontendTypes();
}

}  // namespace ragdash::app
