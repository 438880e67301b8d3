#include "race/RegisterRaceTypes.h"

#include "platform/core/TypeRegistry.h"
#include "race/CircuitRace.h"
#include "race/Globals.h"
#include "race/LapText.h"
#include "race/PositionDisplayBar.h"
#include "race/PositionSystem.h"
#include "race/PositionWaypoint.h"
#include "race/PositionsPanel.h"
#include "race/RaceManager.h"
#include "race/RaceProxy.h"

namespace ragdash {

void RegisterRaceTypes() {
  auto& registry = platform::TypeRegistry::Global();
  registry.Register<Globals>("Globals");
  registry.Register<RaceManager>("RaceManager");
  registry.Register<CircuitRace>("CircuitRace");
  registry.Register<RaceProxy>("RaceProxy");
  registry.Register<LapText>("LapText");
  registry.Register<PositionSystem>("PositionSystem");
  registry.Register<PositionWaypoint>("PositionWaypoint");
  registry.Register<PositionsPanel>("PositionsPanel");
  registry.Register<PositionDisplayBar>("PositionDisplayBar");
}

}  // namespace ragdash
