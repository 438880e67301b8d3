#include "race/RaceField.h"

#include <algorithm>
#include <string>

#include "data/DataManager.h"
#include "platform/core/math/RandomSource.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/time/Engine.h"
#include "platform/core/log/Log.h"
#include "platform/core/log/TextFormat.h"
#include "platform/physics/AiDriver.h"
#include "race/Globals.h"
#include "race/RaceManager.h"
#include "race/Vehicle.h"

namespace ragdash {

void RaceField::Describe(platform::TypeBuilder<RaceField>& t) {
  t.Field("gridSlots", &RaceField::gridSlots)
      .Field("weakestSkill", &RaceField::weakestSkill)
      .Field("strongestSkill", &RaceField::strongestSkill);
}

namespace {

void PlaceOn(platform::SceneObject& car, const platform::SceneObject& slot) {
  car.GetTransform().SetPosition(slot.GetTransform().Position());
  car.GetTransform().SetRotation(slot.GetTransform().Rotation());
}

}  // namespace

RaceField::SkillBand RaceField::BandFor(int difficulty, float weakest, float strongest) {
  switch (difficulty) {
    // Easy: the whole field a step slower, the best below the scene's weakest on Normal.
    case 0: return {std::max(0.1f, weakest - 0.15f), std::max(0.1f, strongest - 0.17f)};
    // Hard: every opponent near the best of the field.
    case 2: return {strongest - (strongest - weakest) * 0.3f, strongest};
    default: return {weakest, strongest};
  }
}

void RaceField::OnFirstFrame() {
  const RaceInfo race = DataManager::Of(GetEngine()).CurrentRaceInfo();
  const bool raced = race.raceMode == RaceMode::Circuit || race.raceMode == RaceMode::Sprint ||
                     race.raceMode == RaceMode::LastManStanding || race.raceMode == RaceMode::TimeTrial;
  if (!raced || !RaceManager::instance) return;
  const auto& opponents = RaceManager::instance->opponents;
  // A time trial runs alone, from the front of the grid, whatever opponents the race names.
  const int count = race.raceMode == RaceMode::TimeTrial ? 0 : std::clamp(race.opponentsCount, 0, static_cast<int>(opponents.size()));
  const int slots = static_cast<int>(gridSlots.size());
  for (int i = 0; i < count && i < slots; ++i)
    if (opponents[i] && gridSlots[i]) PlaceOn(*opponents[i], *gridSlots[i]);
  // The player starts from the back, the genre's career way.
  if (Globals::instance && Globals::instance->playerTransform && count < slots && gridSlots[count])
    PlaceOn(*Globals::instance->playerTransform, *gridSlots[count]);

  // A career race may give its own band (harder races later in the ladder on the same track);
  // the player's difficulty setting moves it.
  const bool ownBand = race.weakestSkill > 0 && race.strongestSkill >= race.weakestSkill;
  const SkillBand band = BandFor(DataManager::Of(GetEngine()).Difficulty(), ownBand ? race.weakestSkill : weakestSkill,
                                 ownBand ? race.strongestSkill : strongestSkill);
  std::vector<float> skills;
  for (int i = 0; i < count; ++i)
    skills.push_back(count == 1 ? band.strongest : band.weakest + (band.strongest - band.weakest) * i / (count - 1));
  auto& random = GetEngine().Random();
  for (int i = count - 1; i > 0; --i) std::swap(skills[i], skills[random.Range(0, i + 1)]);
  std::string dealt;
  for (int i = 0; i < count; ++i) {
    platform::SceneObject* car = opponents[i].Get();
    auto* ai = car ? car->GetBehaviour<platform::AiDriver>() : nullptr;
    if (!ai) continue;
    ai->SetSkill(skills[i]);
    const Vehicle* vehicle = car->GetBehaviour<Vehicle>();
    dealt += platform::Format("{0}{1} {2:.2f}", dealt.empty() ? "" : ", ", vehicle ? vehicle->name : car->Name(), skills[i]);
  }
  if (!dealt.empty()) platform::Log::InfoFormat("Opponents' skills: {0}", dealt);
}

}  // namespace ragdash
