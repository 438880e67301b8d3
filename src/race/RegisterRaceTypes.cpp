/*
 * Puts the race layer's behaviours into the one registry that TypeRegistry::Global() returns,
 * pairing each C++ class with a string name. Each name spells its class exactly, without the
 * namespace. The pairs are written out by hand, so this function registers a class only if it has
 * a line here, and the race headers are included because each template argument must name a
 * declared class. Plain helpers such as the standings code are not behaviours and have no entry.
 */
#include "race/RegisterRaceTypes.h"

#include "platform/core/reflect/TypeRegistry.h"
#include "race/CameraShake.h"
#include "race/CarEffects.h"
#include "race/CarSounds.h"
#include "race/CarTuning.h"
#include "race/CircuitRace.h"
#include "race/LastManStandingRace.h"
#include "race/SprintRace.h"
#include "race/TimeTrialRace.h"
#include "race/CrashReplay.h"
#include "race/CrashSlowMotion.h"
#include "race/ReplayDragArea.h"
#include "race/Globals.h"
#include "race/GroundCollision.h"
#include "race/LapText.h"
#include "race/Minimap.h"
#include "race/PlayerCar.h"
#include "race/DrivingAssists.h"
#include "race/PlayerRagdoll.h"
#include "race/PositionDisplayBar.h"
#include "race/PositionSystem.h"
#include "race/PositionBadge.h"
#include "race/PositionWaypoint.h"
#include "race/PositionsPanel.h"
#include "race/RaceAudio.h"
#include "race/RaceClock.h"
#include "race/RaceCountdown.h"
#include "race/RaceField.h"
#include "race/RaceManager.h"
#include "race/RaceOverPanel.h"
#include "race/RaceProxy.h"
#include "race/Ragdoll.h"
#include "race/SlowDown.h"
#include "race/SmartCollider.h"
#include "race/SpeedText.h"
#include "race/TrackReset.h"
#include "race/Vehicle.h"

namespace ragdash {

// Has to run before code that looks one of these types up in the registry by name. The name is a
// plain string, not derived from the class: renaming the class Vehicle would leave it registered
// as "Vehicle" until the string is changed too, so whatever refers to the old name goes on
// matching.
void RegisterRaceTypes() {
  auto& registry = platform::TypeRegistry::Global();
  registry.Register<Globals>("Globals");
  registry.Register<RaceManager>("RaceManager");
  registry.Register<CircuitRace>("CircuitRace");
  registry.Register<SprintRace>("SprintRace");
  registry.Register<TimeTrialRace>("TimeTrialRace");
  registry.Register<LastManStandingRace>("LastManStandingRace");
  registry.Register<RaceProxy>("RaceProxy");
  registry.Register<LapText>("LapText");
  registry.Register<PositionSystem>("PositionSystem");
  registry.Register<PositionWaypoint>("PositionWaypoint");
  registry.Register<PositionsPanel>("PositionsPanel");
  registry.Register<PositionDisplayBar>("PositionDisplayBar");
  registry.Register<Vehicle>("Vehicle");
  registry.Register<Ragdoll>("Ragdoll");
  registry.Register<PlayerCar>("PlayerCar");
  registry.Register<DrivingAssists>("DrivingAssists");
  registry.Register<CarTuning>("CarTuning");
  registry.Register<RaceField>("RaceField");
  registry.Register<RaceCountdown>("RaceCountdown");
  registry.Register<SpeedText>("SpeedText");
  registry.Register<SlowDown>("SlowDown");
  registry.Register<PlayerRagdoll>("PlayerRagdoll");
  registry.Register<GroundCollision>("GroundCollision");
  registry.Register<RaceOverPanel>("RaceOverPanel");
  registry.Register<SmartCollider>("SmartCollider");
  registry.Register<CarSounds>("CarSounds");
  registry.Register<CarEffects>("CarEffects");
  registry.Register<RaceAudio>("RaceAudio");
  registry.Register<CameraShake>("CameraShake");
  registry.Register<CrashReplay>("CrashReplay");
  registry.Register<CrashSlowMotion>("CrashSlowMotion");
  registry.Register<TrackReset>("TrackReset");
  registry.Register<RaceClock>("RaceClock");
  registry.Register<PositionBadge>("PositionBadge");
  registry.Register<Minimap>("Minimap");
  registry.Register<ReplayDragArea>("ReplayDragArea");
}

}  // namespace ragdash
