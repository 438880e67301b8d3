/*
 * Turns the game's facts into integers or text under string keys and back, applying defaults,
 * limits and rounding on the way. Several setters shape a value before storing it, and several
 * getters check the stored number again, because the store can hold numbers these setters never
 * wrote. Fractions are kept as whole numbers: volumes in hundredths, control places and skill
 * bands in thousandths. Prize, unlock and control position changes that belong together go through
 * one PreferencesBatch. A career prize takes two steps: RecordCareerResult adds it to what is
 * owed, and PayPendingPrize later moves it into the money.
 */
#include "data/DataManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "data/RaceInfoKeys.h"
#include "platform/core/time/Engine.h"
#include "platform/storage/MemoryPreferencesStore.h"

namespace ragdash {
namespace {

static_assert(sizeof(int) == sizeof(std::int32_t), "stored integers are 32-bit");

// The id follows the prefix with no separator: VEHICLE_LOCKED and 3 give VEHICLE_LOCKED3.
std::string ItemKey(std::string_view prefix, int id) {
  std::string key(prefix);
  key += std::to_string(id);
  return key;
}

// Held at the 32-bit limits: a wrap would turn a large balance negative.
int SaturatingAdd(int a, int b) {
  // Widened before adding, because overflow of a signed int is undefined; two 32-bit values always
  // fit in 64 bits. For example 2147483600 + 100 makes 2147483700, which is returned as
  // 2147483647.
  std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

}  // namespace

DataManager DataManager::Of(platform::Engine& engine) {
  platform::PreferencesStore* store = engine.Service<platform::PreferencesStore>();
  if (store == nullptr) {
    auto memory = std::make_shared<platform::MemoryPreferencesStore>();
    // The raw pointer is taken before the move empties `memory`. The engine's service then keeps
    // the store alive, and the returned DataManager only points to it.
    store = memory.get();
    engine.SetService<platform::PreferencesStore>(std::move(memory));
  }
  return DataManager(*store);
}

int DataManager::UnlockedLevels() const { return ReadInt(unlockedlevelsKey, 0); }

void DataManager::UnlockNewLevel() {
  // The count and the event flag are two separate writes here, and NextLevelLocked stays as it
  // was; RecordCareerResult clears it as well.
  WriteInt(unlockedlevelsKey, SaturatingAdd(UnlockedLevels(), 1));
  SetNewEventUnlocked(true);
}

// Replaces the count outright and leaves alone the new-event flag that UnlockNewLevel raises.
void DataManager::SaveUnlockedLevelsData(int value) { WriteInt(unlockedlevelsKey, value); }

bool DataManager::NextLevelLocked() const { return ReadBool(nextLevelLockedKey, false); }
void DataManager::SetNextLevelLocked(bool value) { WriteBool(nextLevelLockedKey, value); }
bool DataManager::NewEventUnlocked() const { return ReadBool(newEventUnlockedKey, false); }
void DataManager::SetNewEventUnlocked(bool value) { WriteBool(newEventUnlockedKey, value); }

int DataManager::Money() const { return ReadInt(moneyKey, 0); }
void DataManager::AddMoney(int value) { WriteInt(moneyKey, SaturatingAdd(Money(), value)); }
void DataManager::SaveMoneyData(int value) { WriteInt(moneyKey, value); }

int DataManager::PendingPrize() const { return ReadInt(pendingPrizeKey, 0); }

void DataManager::RecordCareerResult(int prize, bool unlockNewLevel) {
  // The sums are worked out from the stored values while the batch fills; the store itself changes
  // only at Write.
  platform::PreferencesBatch batch;
  if (unlockNewLevel) {
    batch.SetInt(unlockedlevelsKey, SaturatingAdd(UnlockedLevels(), 1));
    // Flags enter the batch as the 1 or 0 that ReadBool expects, since WriteBool would go to the
    // store at once, outside the batch.
    batch.SetInt(newEventUnlockedKey, 1);
    // The race just won is no longer the frontier: a Retry or a quick race must not open another.
    batch.SetInt(nextLevelLockedKey, 0);
  }
  // Added to what is still owed, so prizes of 100 and 250 with no payment between them leave 350
  // pending. A zero prize leaves the key untouched.
  if (prize != 0) batch.SetInt(pendingPrizeKey, SaturatingAdd(PendingPrize(), prize));
  Store().Write(batch);
}

int DataManager::PayPendingPrize() {
  const int prize = PendingPrize();
  // A second call straight after a payment ends here, because the first one set the pending prize
  // to 0.
  if (prize == 0) return 0;
  Store().Write(platform::PreferencesBatch().SetInt(moneyKey, SaturatingAdd(Money(), prize)).SetInt(pendingPrizeKey, 0));
  // The whole prize is reported, even when SaturatingAdd held the money at its limit.
  return prize;
}

std::string DataManager::PlayerName() const { return Store().GetText(playerNameKey, "Player"); }

int DataManager::CurrentCarIndex() const { return ReadInt(currentCarKey, 0); }
void DataManager::SetCurrentCarIndex(int value) { WriteInt(currentCarKey, value); }
int DataManager::CurrentRagdollIndex() const { return ReadInt(currentRagdollKey, 0); }
void DataManager::SetCurrentRagdollIndex(int value) { WriteInt(currentRagdollKey, value); }

void DataManager::SaveVehicleLockedStatus(bool status, int vehicleId) {
  WriteBool(ItemKey(vehicleLockedKey, vehicleId), status);
}
bool DataManager::VehicleLockedStatus(int vehicleId) const {
  // True means locked, and an id that was never saved reads as locked too, so unlocking is storing
  // false.
  return ReadBool(ItemKey(vehicleLockedKey, vehicleId), true);
}
void DataManager::SaveRagdollLockedStatus(bool status, int ragdollId) {
  WriteBool(ItemKey(ragdollLockedKey, ragdollId), status);
}
bool DataManager::RagdollLockedStatus(int ragdollId) const {
  return ReadBool(ItemKey(ragdollLockedKey, ragdollId), true);
}

SelectedGraphics DataManager::Graphics() const {
  return static_cast<SelectedGraphics>(ReadInt(graphicsKey, static_cast<int>(SelectedGraphics::NotDefined)));
}
void DataManager::SetGraphics(SelectedGraphics value) { WriteInt(graphicsKey, static_cast<int>(value)); }
InputType DataManager::SelectedInputType() const {
  return static_cast<InputType>(ReadInt(inputTypeKey, static_cast<int>(InputType::Accelerometer)));
}
void DataManager::SetSelectedInputType(InputType value) { WriteInt(inputTypeKey, static_cast<int>(value)); }

namespace {
// Clamped before the division: a stored 250 reads as 1.0 and a stored -5 as 0.0.
float FromPercent(int percent) { return static_cast<float>(std::clamp(percent, 0, 100)) / 100; }
// NaN has to be caught first, as clamp lets it through and lround has no meaningful result for it;
// NaN and the infinities are stored as 100. Rounding keeps the nearest percent: 0.456 becomes 46,
// where a plain cast would give 45.
int ToPercent(float value) { return std::isfinite(value) ? static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * 100)) : 100; }
}  // namespace

int DataManager::Difficulty() const { return ReadInt(difficultyKey, 1); }
void DataManager::SetDifficulty(int value) { WriteInt(difficultyKey, value); }

bool DataManager::Vibration() const { return ReadBool(vibrationKey, true); }
void DataManager::SetVibration(bool value) { WriteBool(vibrationKey, value); }

float DataManager::MusicVolume() const { return FromPercent(ReadInt(musicVolumeKey, 100)); }
void DataManager::SetMusicVolume(float value) { WriteInt(musicVolumeKey, ToPercent(value)); }
float DataManager::EffectsVolume() const { return FromPercent(ReadInt(effectsVolumeKey, 100)); }
void DataManager::SetEffectsVolume(float value) { WriteInt(effectsVolumeKey, ToPercent(value)); }

bool DataManager::AutoAccelerate(InputType scheme) const {
  // Read as a number with -1 for never set. ReadBool would turn every non-zero number into true
  // and lose the case where the scheme decides.
  const int stored = ReadInt(autoAccelerateKey, -1);
  if (stored == 0 || stored == 1) return stored == 1;
  return scheme == InputType::Accelerometer;
}
void DataManager::SetAutoAccelerate(bool on) { WriteBool(autoAccelerateKey, on); }

int DataManager::SteeringAssist() const {
  const int stored = ReadInt(steeringAssistKey, kSteeringAssistOff);
  // Reading and writing treat a stray number differently: a stored 7 reads as off, while
  // SetSteeringAssist(7) stores 2.
  return stored >= kSteeringAssistOff && stored <= kSteeringAssistStrong ? stored : kSteeringAssistOff;
}
void DataManager::SetSteeringAssist(int strength) {
  WriteInt(steeringAssistKey, std::clamp(strength, kSteeringAssistOff, kSteeringAssistStrong));
}

int DataManager::ControlSize() const {
  const int stored = ReadInt(controlSizeKey, 100);
  // A stored 200 reads as 100, the authored size, whereas SetControlSize(200) stores 150.
  return stored >= kSmallestControlSize && stored <= kLargestControlSize ? stored : 100;
}
void DataManager::SetControlSize(int percent) {
  WriteInt(controlSizeKey, std::clamp(percent, kSmallestControlSize, kLargestControlSize));
}

namespace {
// Shares are kept in thousandths; -1 marks a control put back.
constexpr int kShareUnits = 1000;
// Lies below the valid 0..1000, so the range check in ControlPosition treats a reset control and a
// never placed one alike.
constexpr int kNoShare = -1;
// The name BRAKE with axis X gives CONTROL_BRAKE_X.
std::string ControlKey(std::string_view name, char axis) {
  std::string key(DataManager::controlPositionPrefix);
  key += name;
  key += '_';
  key += axis;
  return key;
}
// A share of 0.3456 is stored as 346. NaN or an infinity cannot be rounded sensibly and becomes
// 500, the middle of the area.
int ToShare(float share) {
  return std::isfinite(share) ? static_cast<int>(std::lround(std::clamp(share, 0.0f, 1.0f) * kShareUnits)) : kShareUnits / 2;
}
}  // namespace

bool DataManager::IsControlName(std::string_view name) {
  // The name becomes part of a store key, so the three position methods check it here before
  // building one. Lower-case letters, an empty name and more than 40 characters are refused.
  if (name.empty() || name.size() > 40) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; });
}

std::optional<platform::Vector2> DataManager::ControlPosition(std::string_view name) const {
  if (!IsControlName(name)) return std::nullopt;
  const int x = ReadInt(ControlKey(name, 'X'), kNoShare);
  const int y = ReadInt(ControlKey(name, 'Y'), kNoShare);
  // One missing or out-of-range axis discards the pair, so a caller never gets half a position.
  // Stored 250 and 1000 give (0.25, 1.0).
  if (x < 0 || x > kShareUnits || y < 0 || y > kShareUnits) return std::nullopt;
  return platform::Vector2{static_cast<float>(x) / kShareUnits, static_cast<float>(y) / kShareUnits};
}

void DataManager::SetControlPosition(std::string_view name, platform::Vector2 share) {
  if (!IsControlName(name)) return;
  Store().Write(platform::PreferencesBatch().SetInt(ControlKey(name, 'X'), ToShare(share.x)).SetInt(ControlKey(name, 'Y'), ToShare(share.y)));
}

void DataManager::ResetControlPosition(std::string_view name) {
  // With no valid position stored there is nothing to undo, so resetting an untouched control adds
  // no keys to the store.
  if (!IsControlName(name) || !ControlPosition(name)) return;
  Store().Write(platform::PreferencesBatch().SetInt(ControlKey(name, 'X'), kNoShare).SetInt(ControlKey(name, 'Y'), kNoShare));
}

void DataManager::SetInputTypeSelected(bool value) { WriteBool(inputTypeSelectedKey, value); }
bool DataManager::InputTypeSelected() const { return ReadBool(inputTypeSelectedKey, false); }


void DataManager::setRated(bool value) { WriteBool(ratedKey, value); }
bool DataManager::Rated() const { return ReadBool(ratedKey, false); }

// Overwrites the one stored race. CurrentRaceInfo reads the same keys, so the two must agree on
// each encoding: the mode as its number, the career flag as 1 or 0, the skills in thousandths.
void DataManager::SaveCurrentRaceInfo(const RaceInfo& raceInfo) {
  platform::PreferencesStore& store = Store();
  store.SetText(RaceInfoKeys::nameKey, raceInfo.name);
  store.SetInt(RaceInfoKeys::lapsKey, raceInfo.laps);
  store.SetInt(RaceInfoKeys::oponentsCountKey, raceInfo.opponentsCount);
  store.SetText(RaceInfoKeys::sceneNameKey, raceInfo.sceneName);
  store.SetInt(RaceInfoKeys::raceModeKey, static_cast<int>(raceInfo.raceMode));
  store.SetInt(RaceInfoKeys::rewardMoneyKey, raceInfo.reward.moneyReward);
  store.SetInt(RaceInfoKeys::rewardDiamondsKey, raceInfo.reward.diamondsReward);
  store.SetInt(RaceInfoKeys::careerRaceBoolKey, raceInfo.careerRace ? 1 : 0);
  // Written only for a race with a band of its own, or to clear the last one's: a game that
  // never met such a race keeps the file it had.
  const int weakest = static_cast<int>(std::lround(std::clamp(raceInfo.weakestSkill, 0.0f, 1.0f) * 1000));
  // A band of 0.35 to 0.8 is stored as 350 and 800. A skill that rounds to 0 counts as not given.
  const int strongest = static_cast<int>(std::lround(std::clamp(raceInfo.strongestSkill, 0.0f, 1.0f) * 1000));
  // After a race stored with 350 and 800, one without a band still writes two zeros here; the next
  // such race then finds zeros and writes nothing.
  if (weakest != 0 || strongest != 0 || store.GetInt(RaceInfoKeys::weakestSkillKey, 0) != 0 ||
      store.GetInt(RaceInfoKeys::strongestSkillKey, 0) != 0) {
    store.SetInt(RaceInfoKeys::weakestSkillKey, weakest);
    store.SetInt(RaceInfoKeys::strongestSkillKey, strongest);
  }
}

RaceInfo DataManager::CurrentRaceInfo() const {
  const platform::PreferencesStore& store = Store();
  // An empty store yields one lap, no opponents, no reward, empty names and mode number 0. The
  // mode is cast without a check, so an unknown number passes through.
  RaceInfo race(store.GetText(RaceInfoKeys::nameKey, ""), store.GetInt(RaceInfoKeys::lapsKey, 1),
                store.GetInt(RaceInfoKeys::oponentsCountKey, 0), store.GetText(RaceInfoKeys::sceneNameKey, ""),
                std::nullopt, static_cast<RaceMode>(store.GetInt(RaceInfoKeys::raceModeKey, 0)),
                Reward(store.GetInt(RaceInfoKeys::rewardMoneyKey, 0), store.GetInt(RaceInfoKeys::rewardDiamondsKey, 0)),
                store.GetInt(RaceInfoKeys::careerRaceBoolKey, 0) != 0);
  // A missing key reads as 0, the same as a race without its own band, which is why
  // SaveCurrentRaceInfo may leave these keys unwritten.
  race.weakestSkill = static_cast<float>(store.GetInt(RaceInfoKeys::weakestSkillKey, 0)) / 1000.0f;
  race.strongestSkill = static_cast<float>(store.GetInt(RaceInfoKeys::strongestSkillKey, 0)) / 1000.0f;
  return race;
}

}  // namespace ragdash
