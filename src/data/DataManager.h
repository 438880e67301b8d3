#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/InputType.h"
#include "data/RaceInfo.h"
#include "data/SelectedGraphics.h"
#include "platform/core/math/Vector2.h"
#include "platform/storage/PreferencesStore.h"

namespace ragdash::platform {
class Engine;
}

namespace ragdash {

// The one facade over the preferences store: one operation per stored fact, each reading or
// writing the store at once. It keeps nothing of its own, so a value written by anyone is seen by
// the next read, and it is cheap to make wherever it is needed. Booleans are stored as 1 or 0 and
// any non-zero number reads as true.
class DataManager final {
 public:
  static constexpr std::string_view unlockedlevelsKey = "UNLOCKED_LEVELS";
  static constexpr std::string_view moneyKey = "MONEY";
  static constexpr std::string_view playerNameKey = "PLAYER_NAME";
  static constexpr std::string_view nextLevelLockedKey = "NEXT_LEVEL_LOCKED";
  static constexpr std::string_view graphicsKey = "GRAPHICS_KEY";
  static constexpr std::string_view newEventUnlockedKey = "NEW_EVENT_UNLOCKED";
  static constexpr std::string_view currentCarKey = "NEW_VEHICLE_UNLOCKED";
  static constexpr std::string_view currentRagdollKey = "NEW_RAGDOLL_UNLOCKED";
  static constexpr std::string_view vehicleLockedKey = "VEHICLE_LOCKED";
  static constexpr std::string_view ragdollLockedKey = "RAGDOLL_LOCKED";
  static constexpr std::string_view inputTypeKey = "INPUT_TYPE";
  static constexpr std::string_view inputTypeSelectedKey = "INPUT_TYPE_SELECTED";
  static constexpr std::string_view ratedKey = "Rated";
  // The prize of a completed career race that is not paid yet.
  static constexpr std::string_view pendingPrizeKey = "PENDING_PRIZE";
  // The settings' music and effects volumes, in percent.
  static constexpr std::string_view musicVolumeKey = "MUSIC_VOLUME";
  static constexpr std::string_view effectsVolumeKey = "EFFECTS_VOLUME";
  static constexpr std::string_view difficultyKey = "DIFFICULTY";
  // Whether a crash buzzes the phone (or rumbles the gamepad).
  static constexpr std::string_view vibrationKey = "VIBRATION";
  // The driving aids and the on-screen controls' size and places.
  static constexpr std::string_view autoAccelerateKey = "AUTO_ACCELERATE";
  static constexpr std::string_view steeringAssistKey = "STEERING_ASSIST";
  static constexpr std::string_view controlSizeKey = "CONTROL_SIZE";
  // "CONTROL_<name>_X" and "_Y": where the player put an on-screen control.
  static constexpr std::string_view controlPositionPrefix = "CONTROL_";
  static constexpr int kSmallestControlSize = 80;
  static constexpr int kLargestControlSize = 150;
  // The steering assist's strengths.
  static constexpr int kSteeringAssistOff = 0;
  static constexpr int kSteeringAssistLight = 1;
  static constexpr int kSteeringAssistStrong = 2;

  // The saved game of `engine`: its preferences store service. An engine without one (a tool or
  // a test that never set one) is given an in-memory store of its own, kept for its life.
  static DataManager Of(platform::Engine& engine);
  explicit DataManager(platform::PreferencesStore& store) : store_(&store) {}

  // For the few writers that go to the store directly ("Rated" = 10, "LoadHouseInterstitial").
  platform::PreferencesStore& Store() const { return *store_; }

  int UnlockedLevels() const;
  void UnlockNewLevel();
  void SaveUnlockedLevelsData(int value);

  bool NextLevelLocked() const;
  void SetNextLevelLocked(bool value);
  bool NewEventUnlocked() const;
  void SetNewEventUnlocked(bool value);

  int Money() const;
  // A sum beyond the 32-bit range is held at the nearest limit rather than wrapping.
  void AddMoney(int value);
  void SaveMoneyData(int value);

  // A career race's prize is owed from the moment the race completes: it is recorded as pending in
  // the same write as the unlock the win may bring, and paid into the money and cleared in one
  // write, so that a game that dies in between loses neither.
  int PendingPrize() const;
  // The completed career race: the prize becomes pending and, with unlockNewLevel, the next race
  // opens as UnlockNewLevel does and the race played stops being the frontier.
  void RecordCareerResult(int prize, bool unlockNewLevel);
  // Pays the pending prize, if any; returns what was paid.
  int PayPendingPrize();

  std::string PlayerName() const;

  int CurrentCarIndex() const;
  void SetCurrentCarIndex(int value);
  int CurrentRagdollIndex() const;
  void SetCurrentRagdollIndex(int value);

  void SaveVehicleLockedStatus(bool status, int vehicleId);
  bool VehicleLockedStatus(int vehicleId) const;
  void SaveRagdollLockedStatus(bool status, int ragdollId);
  bool RagdollLockedStatus(int ragdollId) const;

  // Numbers without an enumerator (a hand-edited store) are passed through as they are.
  SelectedGraphics Graphics() const;
  void SetGraphics(SelectedGraphics value);
  InputType SelectedInputType() const;
  void SetSelectedInputType(InputType value);

  void SetInputTypeSelected(bool value);
  bool InputTypeSelected() const;

  // 0..1, full when never set; a stored number outside 0..100 percent is held at the nearer end.
  // 0 Easy, 1 Normal (the default), 2 Hard.
  int Difficulty() const;
  void SetDifficulty(int value);
  float MusicVolume() const;
  void SetMusicVolume(float value);
  float EffectsVolume() const;
  void SetEffectsVolume(float value);
  // On unless the player switched it off.
  bool Vibration() const;
  void SetVibration(bool value);

  // Whether the throttle is held for the player under `scheme`: as the player set it, else (never
  // set, or a number that is neither 0 nor 1) on under tilt and off under the buttons.
  bool AutoAccelerate(InputType scheme) const;
  void SetAutoAccelerate(bool on);
  // kSteeringAssistOff (the default), Light or Strong; any other stored number reads as off.
  int SteeringAssist() const;
  void SetSteeringAssist(int strength);
  // Percent of the authored size, 80..150; 100 when never set or stored outside that range. A
  // value written outside it is held at the nearer end.
  int ControlSize() const;
  void SetControlSize(int percent);
  // Where the player put the control `name` (upper-case letters, digits and '_'): its middle as a
  // share (0..1) of the control area's width and height. None when never put, reset, stored
  // outside 0..1 or the name is not one.
  std::optional<platform::Vector2> ControlPosition(std::string_view name) const;
  // Both shares in one write; a share outside 0..1 is held at the nearer end.
  void SetControlPosition(std::string_view name, platform::Vector2 share);
  // Back to the authored place.
  void ResetControlPosition(std::string_view name);
  static bool IsControlName(std::string_view name);

  void setRated(bool value);
  bool Rated() const;

  void SaveCurrentRaceInfo(const RaceInfo& raceInfo);
  // A fresh record on every call, with no picture.
  RaceInfo CurrentRaceInfo() const;

 private:
  int ReadInt(std::string_view key, int defaultValue) const { return store_->GetInt(key, defaultValue); }
  void WriteInt(std::string_view key, int value) const { store_->SetInt(key, value); }
  bool ReadBool(std::string_view key, bool defaultValue) const { return ReadInt(key, defaultValue ? 1 : 0) != 0; }
  void WriteBool(std::string_view key, bool value) const { WriteInt(key, value ? 1 : 0); }

  platform::PreferencesStore* store_;
};

}  // namespace ragdash
