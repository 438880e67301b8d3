#include "race/RaceProxy.h"

#include "platform/core/reflect/TypeBuilder.h"
#include "race/Globals.h"
#include "race/IRace.h"

namespace ragdash {

void RaceProxy::Describe(platform::TypeBuilder<RaceProxy>& t) { t.Method("LapComplete", &RaceProxy::LapComplete); }

void RaceProxy::LapComplete() {
  // A scene whose stored mode is not a lap race runs without a race: its laps count for nothing.
  if (IRace* race = Globals::instance->CurrentRace()) race->LapComplete();
}

}  // namespace ragdash
