/*
 * Pins down how DataManager turns game facts into preference keys and back. A test either writes
 * through the manager and inspects the raw store, or puts raw values in the store and reads them
 * through the manager, so both directions of the encoding are held to literal key names. The
 * fixture supplies an in-memory store. RecordingStore wraps another one where the order and
 * grouping of writes matter, and a SQLite file stands in where data must outlive the store object.
 * Changing a key name or a stored number breaks these tests because existing saves would stop
 * reading back.
 */
#include "data/DataManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/time/Engine.h"
#include "platform/storage/MemoryPreferencesStore.h"
#include "platform/storage/SqlitePreferencesStore.h"
#include "support/SqliteConnection.h"
#include "support/TempDirectory.h"

namespace ragdash {
namespace {

using platform::MemoryPreferencesStore;

// The data manager over a store of the test's own.
class DataManagerTest : public ::testing::Test {
 protected:
  // Starts again on an empty store.
  void FreshStore() {
    store = std::make_shared<MemoryPreferencesStore>();
    // The manager works on the store it was built with, so it has to be rebuilt after the swap, or
    // it would go on using the previous store.
    data = DataManager(*store);
  }

  // Declared before data because members are initialised in declaration order and data is built
  // from *store. The reverse order of destruction also keeps the store alive longer than the
  // manager.
  std::shared_ptr<MemoryPreferencesStore> store = std::make_shared<MemoryPreferencesStore>();
  DataManager data{*store};
};

TEST_F(DataManagerTest, FreshStoreGivesTheDefaults) {
  EXPECT_EQ(data.Money(), 0);
  EXPECT_EQ(data.UnlockedLevels(), 0);
  EXPECT_FALSE(data.NextLevelLocked());
  EXPECT_FALSE(data.NewEventUnlocked());
  EXPECT_EQ(data.CurrentCarIndex(), 0);
  EXPECT_EQ(data.CurrentRagdollIndex(), 0);
  // An item with no stored flag reads as locked, and that includes id 0 even though 0 is also the
  // default current car and ragdoll. Being selected and being unlocked are separate facts.
  for (int id : {0, 1, 12}) {
    EXPECT_TRUE(data.VehicleLockedStatus(id)) << id;
    EXPECT_TRUE(data.RagdollLockedStatus(id)) << id;
  }
  EXPECT_EQ(data.Graphics(), SelectedGraphics::NotDefined);
  EXPECT_EQ(data.SelectedInputType(), InputType::Accelerometer);
  EXPECT_FALSE(data.InputTypeSelected());
  EXPECT_FALSE(data.Rated());
  EXPECT_EQ(data.PlayerName(), "Player");
}

// Each operation writes one key with its encoding: booleans as 1 or 0, enumerations by number,
// per-item flags under the prefix followed by the id.
TEST_F(DataManagerTest, WritesEachFactUnderItsKey) {
  // One write through the manager, the exact key it must land on and the integer expected there.
  struct Case {
    const char* key;
    std::function<void(DataManager&)> write;
    int stored;
  };
  const Case cases[] = {
      {"VEHICLE_LOCKED12", [](DataManager& d) { d.SaveVehicleLockedStatus(false, 12); }, 0},
      {"VEHICLE_LOCKED0", [](DataManager& d) { d.SaveVehicleLockedStatus(true, 0); }, 1},
      {"RAGDOLL_LOCKED3", [](DataManager& d) { d.SaveRagdollLockedStatus(false, 3); }, 0},
      {"RAGDOLL_LOCKED10", [](DataManager& d) { d.SaveRagdollLockedStatus(true, 10); }, 1},
      {"UNLOCKED_LEVELS", [](DataManager& d) { d.SaveUnlockedLevelsData(7); }, 7},
      {"MONEY", [](DataManager& d) { d.SaveMoneyData(-20); }, -20},
      {"NEXT_LEVEL_LOCKED", [](DataManager& d) { d.SetNextLevelLocked(true); }, 1},
      {"NEW_EVENT_UNLOCKED", [](DataManager& d) { d.SetNewEventUnlocked(true); }, 1},
      {"NEW_VEHICLE_UNLOCKED", [](DataManager& d) { d.SetCurrentCarIndex(4); }, 4},
      {"NEW_RAGDOLL_UNLOCKED", [](DataManager& d) { d.SetCurrentRagdollIndex(2); }, 2},
      {"GRAPHICS_KEY", [](DataManager& d) { d.SetGraphics(SelectedGraphics::High); }, 3},
      {"INPUT_TYPE", [](DataManager& d) { d.SetSelectedInputType(InputType::Buttons); }, 1},
      {"INPUT_TYPE_SELECTED", [](DataManager& d) { d.SetInputTypeSelected(true); }, 1},
      {"Rated", [](DataManager& d) { d.setRated(true); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // A fresh store for each case keeps a key left by an earlier case from satisfying this one.
    FreshStore();
    c.write(data);
    // Presence is checked first because GetInt alone can't tell a missing key from a stored value
    // equal to its default. The -99 below is a number that no case stores.
    ASSERT_NE(store->Find(c.key), nullptr);
    EXPECT_EQ(store->GetInt(c.key, -99), c.stored);
  }
}

// What others put in the store (another writer, a hand edit) reads back through the facade.
TEST_F(DataManagerTest, ReadsStoredNumbersWithTheirEncoding) {
  // The reverse direction: a raw integer goes under key, bypassing the manager's setters, and
  // check looks at what the getters make of it.
  struct Case {
    const char* name;
    const char* key;
    int stored;
    std::function<void(const DataManager&)> check;
  };
  const Case cases[] = {
      {"rate link writes 10", "Rated", 10, [](const DataManager& d) { EXPECT_TRUE(d.Rated()); }},
      {"any non-zero is true", "INPUT_TYPE_SELECTED", -1,
       [](const DataManager& d) { EXPECT_TRUE(d.InputTypeSelected()); }},
      {"zero is false", "NEXT_LEVEL_LOCKED", 0, [](const DataManager& d) { EXPECT_FALSE(d.NextLevelLocked()); }},
      {"car 12 owned, car 1 still locked", "VEHICLE_LOCKED12", 0,
       [](const DataManager& d) {
         // The id is part of the key, so 0 under VEHICLE_LOCKED12 unlocks vehicle 12 alone.
         // Vehicle 1, whose key is a prefix of that one, stays locked, and so does ragdoll 12
         // under its own prefix.
         EXPECT_FALSE(d.VehicleLockedStatus(12));
         EXPECT_TRUE(d.VehicleLockedStatus(1));
         EXPECT_TRUE(d.RagdollLockedStatus(12));
       }},
      {"ragdoll 3 owned", "RAGDOLL_LOCKED3", 0,
       [](const DataManager& d) {
         EXPECT_FALSE(d.RagdollLockedStatus(3));
         EXPECT_TRUE(d.VehicleLockedStatus(3));
       }},
      {"graphics by number", "GRAPHICS_KEY", 2,
       [](const DataManager& d) { EXPECT_EQ(d.Graphics(), SelectedGraphics::Medium); }},
      {"unnamed graphics number is kept", "GRAPHICS_KEY", 7,
       [](const DataManager& d) { EXPECT_EQ(static_cast<int>(d.Graphics()), 7); }},
      {"unnamed input number is kept", "INPUT_TYPE", 5,
       [](const DataManager& d) { EXPECT_EQ(static_cast<int>(d.SelectedInputType()), 5); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshStore();
    // The value arrives after the manager was built, so the getters must look in the store at the
    // time of the call and not in a copy taken at construction.
    store->SetInt(c.key, c.stored);
    c.check(data);
  }
}

// Values are not converted between types. The text "0" under VEHICLE_LOCKED2 would mean unlocked
// if it were parsed, yet the vehicle reads as locked, which is the default.
TEST_F(DataManagerTest, ValueOfTheWrongTypeReadsAsTheDefault) {
  store->SetText("Rated", "1");
  store->SetText("VEHICLE_LOCKED2", "0");
  store->SetInt("PLAYER_NAME", 5);
  EXPECT_FALSE(data.Rated());
  EXPECT_TRUE(data.VehicleLockedStatus(2));
  EXPECT_EQ(data.PlayerName(), "Player");
}

// The driving aids and the controls' size and places: their defaults, what each stored value
// reads as (anything out of place reads as the default), and what each write stores.
TEST_F(DataManagerTest, DrivingAidsAndControlPlacesReadTheirDefaultsForAnythingOutOfPlace) {
  // With nothing stored, the answer depends on the input type passed in, so the default can't be
  // expressed as one stored number.
  EXPECT_TRUE(data.AutoAccelerate(InputType::Accelerometer)) << "on by default under tilt";
  EXPECT_FALSE(data.AutoAccelerate(InputType::Buttons)) << "off by default under the buttons";
  EXPECT_EQ(data.SteeringAssist(), DataManager::kSteeringAssistOff);
  EXPECT_EQ(data.ControlSize(), 100);
  EXPECT_FALSE(data.ControlPosition("BUTTONS_GAS"));

  // A store set-up with the four readings expected after it. A stored 0 or 1 for AUTO_ACCELERATE
  // applies to both input types, while 7 or a text falls back to the per-type default, true for
  // tilt and false for buttons. This is stricter than the other flags, where any non-zero number
  // counts as true. A bad size is not pulled to the nearest limit either: 151 reads as 100, not
  // 150.
  struct Case {
    const char* what;
    std::function<void(MemoryPreferencesStore&)> store;
    bool autoTilt, autoButtons;
    int assist, size;
  };
  const Case cases[] = {
      {"auto-accelerate off", [](auto& s) { s.SetInt("AUTO_ACCELERATE", 0); }, false, false, 0, 100},
      {"auto-accelerate on", [](auto& s) { s.SetInt("AUTO_ACCELERATE", 1); }, true, true, 0, 100},
      {"auto-accelerate 7", [](auto& s) { s.SetInt("AUTO_ACCELERATE", 7); }, true, false, 0, 100},
      {"auto-accelerate as text", [](auto& s) { s.SetText("AUTO_ACCELERATE", "0"); }, true, false, 0, 100},
      {"assist light", [](auto& s) { s.SetInt("STEERING_ASSIST", 1); }, true, false, 1, 100},
      {"assist strong", [](auto& s) { s.SetInt("STEERING_ASSIST", 2); }, true, false, 2, 100},
      {"assist 3", [](auto& s) { s.SetInt("STEERING_ASSIST", 3); }, true, false, 0, 100},
      {"assist -1", [](auto& s) { s.SetInt("STEERING_ASSIST", -1); }, true, false, 0, 100},
      {"size 80", [](auto& s) { s.SetInt("CONTROL_SIZE", 80); }, true, false, 0, 80},
      {"size 150", [](auto& s) { s.SetInt("CONTROL_SIZE", 150); }, true, false, 0, 150},
      {"size 151", [](auto& s) { s.SetInt("CONTROL_SIZE", 151); }, true, false, 0, 100},
      {"size 0", [](auto& s) { s.SetInt("CONTROL_SIZE", 0); }, true, false, 0, 100},
      {"size as text", [](auto& s) { s.SetText("CONTROL_SIZE", "120"); }, true, false, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshStore();
    c.store(*store);
    // All four settings are read in every case, which also shows that a bad value under one key
    // leaves the others at their own defaults.
    EXPECT_EQ(data.AutoAccelerate(InputType::Accelerometer), c.autoTilt);
    EXPECT_EQ(data.AutoAccelerate(InputType::Buttons), c.autoButtons);
    EXPECT_EQ(data.SteeringAssist(), c.assist);
    EXPECT_EQ(data.ControlSize(), c.size);
  }

  // A position is two integers in thousandths of the screen, so 250 and 1000 read as 0.25 and 1.
  // It counts only when both are integers from 0 to 1000; one missing, negative, too large or
  // textual half makes the whole position absent.
  struct Place {
    const char* what;
    std::function<void(MemoryPreferencesStore&)> store;
    std::optional<platform::Vector2> read;
  };
  const Place places[] = {
      {"both shares", [](auto& s) { s.SetInt("CONTROL_TILT_GAS_X", 250), s.SetInt("CONTROL_TILT_GAS_Y", 1000); },
       platform::Vector2{0.25f, 1}},
      {"only one", [](auto& s) { s.SetInt("CONTROL_TILT_GAS_X", 250); }, std::nullopt},
      {"put back", [](auto& s) { s.SetInt("CONTROL_TILT_GAS_X", -1), s.SetInt("CONTROL_TILT_GAS_Y", -1); }, std::nullopt},
      {"beyond the screen", [](auto& s) { s.SetInt("CONTROL_TILT_GAS_X", 1001), s.SetInt("CONTROL_TILT_GAS_Y", 5); },
       std::nullopt},
      {"as text", [](auto& s) { s.SetText("CONTROL_TILT_GAS_X", "5"), s.SetInt("CONTROL_TILT_GAS_Y", 5); }, std::nullopt},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.what);
    FreshStore();
    p.store(*store);
    const auto read = data.ControlPosition("TILT_GAS");
    // Must stop the test on a mismatch, because the comparison below dereferences both optionals
    // after testing just one of them.
    ASSERT_EQ(read.has_value(), p.read.has_value());
    if (read) {
      EXPECT_EQ(*read, *p.read);
    }
  }
  // Control names become part of a key, so names that are empty or contain lower case, spaces,
  // semicolons or slashes are refused. Writing under such a name raises no error; the position
  // simply reads as absent afterwards.
  for (const char* name : {"", "tilt_gas", "GAS; DROP TABLE prefs", "GAS/X"}) {
    EXPECT_FALSE(DataManager::IsControlName(name)) << name;
    data.SetControlPosition(name, {0.5f, 0.5f});
    EXPECT_FALSE(data.ControlPosition(name)) << name;
  }
}

// Setters clamp where getters fall back to a default. Without the clamp a size of 400 would be
// stored as it is and read back as 100; with it, 400 is stored as 150 and 60 as 80, both inside
// the range the getter accepts.
TEST_F(DataManagerTest, DrivingAidWritesAreHeldToWhatCanBeRead) {
  data.SetAutoAccelerate(false);
  EXPECT_EQ(store->GetInt("AUTO_ACCELERATE", -9), 0);
  EXPECT_FALSE(data.AutoAccelerate(InputType::Accelerometer));
  data.SetSteeringAssist(9);
  EXPECT_EQ(data.SteeringAssist(), DataManager::kSteeringAssistStrong);
  for (const auto& [written, read] : {std::pair{60, 80}, std::pair{125, 125}, std::pair{400, 150}}) {
    data.SetControlSize(written);
    EXPECT_EQ(data.ControlSize(), read) << written;
  }
  // Each axis is clamped to 0..1 before scaling to thousandths, so 1.5 is stored as 1000 and -0.2
  // as 0.
  data.SetControlPosition("BUTTONS_LEFT", {1.5f, -0.2f});
  EXPECT_EQ(store->GetInt("CONTROL_BUTTONS_LEFT_X", -9), 1000);
  EXPECT_EQ(store->GetInt("CONTROL_BUTTONS_LEFT_Y", -9), 0);
  data.ResetControlPosition("BUTTONS_LEFT");
  EXPECT_FALSE(data.ControlPosition("BUTTONS_LEFT"));
  // A reset keeps the key and stores -1, which lies outside 0..1000 and therefore reads as no
  // position. The default of -9 shows that -1 really is in the store.
  EXPECT_EQ(store->GetInt("CONTROL_BUTTONS_LEFT_X", -9), -1);
}

TEST_F(DataManagerTest, PlayerNameIsReadFromTheStore) {
  store->SetText("PLAYER_NAME", "Max");
  EXPECT_EQ(data.PlayerName(), "Max");
}

// UnlockNewLevel adds one to the stored count and raises the new-event flag. It leaves
// NEXT_LEVEL_LOCKED alone, unlike RecordCareerResult with an unlock, whose batch includes that
// key.
TEST_F(DataManagerTest, UnlockNewLevelRaisesTheFrontierAndFlagsTheNews) {
  struct Case {
    int before;
    int after;
  };
  // The last case is the largest 32-bit integer. The count must stay there, since adding one would
  // overflow.
  const Case cases[] = {{0, 1}, {4, 5}, {2147483647, 2147483647}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    FreshStore();
    data.SaveUnlockedLevelsData(c.before);
    // Set to true beforehand so that the check at the end of the loop can notice if the unlock
    // cleared it.
    data.SetNextLevelLocked(true);
    data.UnlockNewLevel();
    EXPECT_EQ(store->GetInt("UNLOCKED_LEVELS", -1), c.after);
    EXPECT_TRUE(data.NewEventUnlocked());
    // Only the next ladder start rewrites it.
    EXPECT_TRUE(data.NextLevelLocked());
  }
}

// With no race saved, the manager still returns a usable value instead of failing: one lap, no
// opponents, empty names and the race mode numbered 0.
TEST_F(DataManagerTest, CurrentRaceOnAFreshStore) {
  RaceInfo race = data.CurrentRaceInfo();
  EXPECT_EQ(race.name, "");
  EXPECT_EQ(race.sceneName, "");
  EXPECT_EQ(race.laps, 1);
  EXPECT_EQ(race.opponentsCount, 0);
  EXPECT_EQ(race.raceMode, RaceMode::LastManStanding);
  EXPECT_EQ(race.reward, Reward(0, 0));
  EXPECT_FALSE(race.careerRace);
  EXPECT_FALSE(race.sprite);
}

// Compares the fields that are saved for every race. The picture is left out because it is not
// stored, and the skill band has its own test. The checks don't abort, so one run reports every
// field that differs.
void ExpectSameRace(const RaceInfo& actual, const RaceInfo& expected) {
  EXPECT_EQ(actual.name, expected.name);
  EXPECT_EQ(actual.laps, expected.laps);
  EXPECT_EQ(actual.opponentsCount, expected.opponentsCount);
  EXPECT_EQ(actual.sceneName, expected.sceneName);
  EXPECT_EQ(actual.raceMode, expected.raceMode);
  EXPECT_EQ(actual.reward, expected.reward);
  EXPECT_EQ(actual.careerRace, expected.careerRace);
}

TEST_F(DataManagerTest, CurrentRaceRoundTripWithoutThePicture) {
  auto texture = std::make_shared<const platform::Texture>(2, 2);
  // The store is not renewed between these races, so a skipped write would show the previous
  // race's value. The last one has empty texts, zero laps and negative rewards, which must come
  // back unchanged and not be replaced by defaults.
  const RaceInfo races[] = {
      RaceInfo("Harbour", 3, 4, "Harbour", platform::Sprite::Create(texture, {0, 0, 2, 2}, {}), RaceMode::Circuit,
               Reward(500, 25), true),
      RaceInfo("Quick", 1, 0, "Desert", std::nullopt, RaceMode::Sprint, Reward(0, 0), false),
      RaceInfo("", 0, 7, "", std::nullopt, RaceMode::LastManStanding, Reward(-5, -1), false),
  };
  // Each save overwrites all eight keys of the one before.
  for (const RaceInfo& race : races) {
    SCOPED_TRACE(race.ToString());
    // Sets a known balance before each save, so that a reward of 500 or -5 leaking into the money
    // would show.
    data.SaveMoneyData(100);
    data.SaveCurrentRaceInfo(race);
    RaceInfo read = data.CurrentRaceInfo();
    ExpectSameRace(read, race);
    EXPECT_FALSE(read.sprite);
    EXPECT_EQ(store->GetInt("CARREER_RACE_BOOL", -1), race.careerRace ? 1 : 0);
    // The diamonds travel with the race and pay nothing.
    EXPECT_EQ(data.Money(), 100);
  }
}

// A store that records the order and type of writes.
class RecordingStore final : public platform::PreferencesStore {
 public:
  // Reads pass straight through and are not recorded, so writes lists changes to the store and
  // nothing else.
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override {
    return memory.GetInt(key, defaultValue);
  }
  std::string GetText(std::string_view key, std::string_view defaultValue) const override {
    return memory.GetText(key, defaultValue);
  }
  void SetInt(std::string_view key, std::int32_t value) override {
    writes.push_back("int " + std::string(key));
    memory.SetInt(key, value);
  }
  void SetText(std::string_view key, std::string_view value) override {
    writes.push_back("text " + std::string(key));
    memory.SetText(key, value);
  }
  // One entry per batch, naming its changes in order.
  void Write(const platform::PreferencesBatch& batch) override {
    // A batch of two integers becomes one entry such as "batch int MONEY int PENDING_PRIZE". That
    // lets a test tell one grouped write from two separate ones.
    std::string entry = "batch";
    for (const auto& change : batch.Changes()) {
      entry += std::holds_alternative<std::int32_t>(change.value) ? " int " : " text ";
      entry += change.key;
    }
    writes.push_back(entry);
    // Passed on whole to the inner store, so the changes don't go through SetInt and SetText above
    // and get recorded a second time.
    memory.Write(batch);
  }

  MemoryPreferencesStore memory;
  std::vector<std::string> writes;
};

// A race's own opponent skill band is kept with it, and the next race without one does not
// inherit it.
TEST_F(DataManagerTest, ARacesOwnSkillBandIsKeptAndNotPassedOn) {
  RecordingStore recording;
  // Hides the fixture's manager of the same name, so the calls below go to the recording store.
  DataManager data(recording);
  RaceInfo banded("B", 2, 5, "S", std::nullopt, RaceMode::Sprint, Reward(900, 0), true);
  banded.weakestSkill = 0.8f;
  banded.strongestSkill = 0.95f;
  data.SaveCurrentRaceInfo(banded);
  EXPECT_FLOAT_EQ(data.CurrentRaceInfo().weakestSkill, 0.8f);
  EXPECT_FLOAT_EQ(data.CurrentRaceInfo().strongestSkill, 0.95f);
  // Saved over the banded race in the same store. Both limits must read as 0 afterwards, which is
  // how a race without a band reads.
  data.SaveCurrentRaceInfo(RaceInfo("A", 3, 2, "S", std::nullopt, RaceMode::Circuit, Reward(500, 9), true));
  EXPECT_EQ(data.CurrentRaceInfo().weakestSkill, 0.0f);
  EXPECT_EQ(data.CurrentRaceInfo().strongestSkill, 0.0f);
}

TEST_F(DataManagerTest, CurrentRaceIsWrittenKeyByKeyInOrder) {
  RecordingStore recording;
  DataManager data(recording);
  data.SaveCurrentRaceInfo(RaceInfo("A", 3, 2, "S", std::nullopt, RaceMode::Circuit, Reward(500, 9), true));
  // The store was empty, so this is the complete list: a race without a skill band writes nothing
  // for the band here. The comparison is exact, so adding a key or reordering the writes fails it.
  EXPECT_EQ(recording.writes,
            (std::vector<std::string>{"text RACE_NAME", "int LAPS_KEY", "int OPPONENTS_COUNT", "text SCENE_NAME",
                                      "int RACE_MODE", "int REWARD_MONEY", "int REWARD_DIAMONDS",
                                      "int CARREER_RACE_BOOL"}));
}

// A career result and its payment are each one write; the keys keep their meaning.
TEST_F(DataManagerTest, CareerPrizeIsOwedWithTheUnlockAndPaidWithItsClearing) {
  // A prize and whether the result opens a race, with the expected writes and state. A zero prize
  // leaves PENDING_PRIZE out of the batch, and a result without an unlock leaves out the three
  // career keys.
  struct Case {
    const char* what;
    int prize;
    bool unlock;
    std::vector<std::string> recorded;  // the writes of RecordCareerResult
    int unlockedAfter, pendingAfter;
  } cases[] = {
      {"frontier win", 300, true, {"batch int UNLOCKED_LEVELS int NEW_EVENT_UNLOCKED int NEXT_LEVEL_LOCKED int PENDING_PRIZE"}, 5, 300},
      {"second place", 150, false, {"batch int PENDING_PRIZE"}, 4, 150},
      {"win with no prize", 0, true, {"batch int UNLOCKED_LEVELS int NEW_EVENT_UNLOCKED int NEXT_LEVEL_LOCKED"}, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto recording = std::make_shared<RecordingStore>();
    data = DataManager(*recording);
    data.SaveMoneyData(1000);
    data.SaveUnlockedLevelsData(4);
    // Drops the entries made by the set-up, so the next comparison sees only what
    // RecordCareerResult wrote.
    recording->writes.clear();
    data.RecordCareerResult(c.prize, c.unlock);
    EXPECT_EQ(recording->writes, c.recorded);
    EXPECT_EQ(data.UnlockedLevels(), c.unlockedAfter);
    EXPECT_EQ(data.NewEventUnlocked(), c.unlock);
    EXPECT_EQ(data.PendingPrize(), c.pendingAfter);
    EXPECT_EQ(data.Money(), 1000) << "owed, not paid yet";

    recording->writes.clear();
    // Paying returns the amount and moves it in one batch: with 300 owed, money goes from 1000 to
    // 1300 as the debt becomes 0. Split into two writes, an interruption between them could pay
    // twice or lose the prize. With nothing owed, it returns 0 and writes nothing.
    EXPECT_EQ(data.PayPendingPrize(), c.pendingAfter);
    EXPECT_EQ(data.Money(), 1000 + c.pendingAfter);
    EXPECT_EQ(data.PendingPrize(), 0);
    EXPECT_EQ(recording->writes, c.pendingAfter != 0 ? std::vector<std::string>{"batch int MONEY int PENDING_PRIZE"}
                                                     : std::vector<std::string>{});
    // Paid once only.
    EXPECT_EQ(data.PayPendingPrize(), 0);
    EXPECT_EQ(data.Money(), 1000 + c.pendingAfter);
  }
}

// Every data manager of one engine reads the same saved game: the engine's store, or an in-memory
// one of the engine's own when it was given none. Another engine starts on its own.
TEST_F(DataManagerTest, AnEnginesDataIsOneSavedGameAndWorksWithoutAStoreSet) {
  platform::Engine engine;
  DataManager::Of(engine).AddMoney(50);
  EXPECT_EQ(DataManager::Of(engine).Money(), 50);
  // The in-memory store made for an engine without one is registered as that engine's service.
  // Later calls to Of therefore find the same store, which is why the 50 is still there.
  EXPECT_EQ(&DataManager::Of(engine).Store(), engine.Service<platform::PreferencesStore>());
  // The fixture's store was never given to this engine, so it must not contain the money.
  EXPECT_EQ(store->GetInt("MONEY", -1), -1);
  {
    platform::Engine other;
    EXPECT_EQ(DataManager::Of(other).Money(), 0);
  }

  platform::Engine given;
  // The service is in place before Of is first used on this engine, so the 20 goes to the given
  // store and not to an in-memory one.
  given.SetService<platform::PreferencesStore>(store);
  DataManager::Of(given).AddMoney(20);
  EXPECT_EQ(store->GetInt("MONEY", -1), 20);
}

// The saved file holds the documented keys and encodings, and the game reads them back after a
// restart.
TEST(DataManagerOnSqlite, SavedGameSurvivesARestart) {
  test::TempDirectory dir;
  const RaceInfo race("Harbour", 3, 4, "Harbour", std::nullopt, RaceMode::Circuit, Reward(500, 25), true);
  {
    // The block ends the life of this store before the file is opened again, so what follows comes
    // from the disk and not from memory.
    platform::SqlitePreferencesStore store(dir.Path());
    DataManager data(store);
    data.AddMoney(1000);
    data.AddMoney(-300);
    data.SaveUnlockedLevelsData(4);
    // Raises the count from 4 to 5 and sets NEW_EVENT_UNLOCKED, which is why that key is in the
    // file without a call of its own.
    data.UnlockNewLevel();
    data.SetNextLevelLocked(true);
    data.SetCurrentCarIndex(2);
    data.SetCurrentRagdollIndex(1);
    data.SaveVehicleLockedStatus(false, 12);
    data.SaveRagdollLockedStatus(false, 3);
    data.SetGraphics(SelectedGraphics::Low);
    data.SetSelectedInputType(InputType::Buttons);
    data.SetInputTypeSelected(true);
    data.setRated(true);
    data.SaveCurrentRaceInfo(race);
  }
  {
    test::SqliteConnection raw(dir.Path() / "prefs.sqlite3");
    // Lists the whole table, so an unexpected extra key fails too. It compares the declared type
    // with SQLite's actual storage type, since a column can hold a value of another type. The
    // default ordering is by byte, which puts Rated after REWARD_MONEY.
    EXPECT_EQ(raw.Query("SELECT key, type, typeof(value), value FROM prefs ORDER BY key"),
              (std::vector<std::vector<std::string>>{
                  {"CARREER_RACE_BOOL", "int", "integer", "1"},
                  {"GRAPHICS_KEY", "int", "integer", "1"},
                  {"INPUT_TYPE", "int", "integer", "1"},
                  {"INPUT_TYPE_SELECTED", "int", "integer", "1"},
                  {"LAPS_KEY", "int", "integer", "3"},
                  {"MONEY", "int", "integer", "700"},
                  {"NEW_EVENT_UNLOCKED", "int", "integer", "1"},
                  {"NEW_RAGDOLL_UNLOCKED", "int", "integer", "1"},
                  {"NEW_VEHICLE_UNLOCKED", "int", "integer", "2"},
                  {"NEXT_LEVEL_LOCKED", "int", "integer", "1"},
                  {"OPPONENTS_COUNT", "int", "integer", "4"},
                  {"RACE_MODE", "int", "integer", "1"},
                  {"RACE_NAME", "text", "text", "Harbour"},
                  {"RAGDOLL_LOCKED3", "int", "integer", "0"},
                  {"REWARD_DIAMONDS", "int", "integer", "25"},
                  {"REWARD_MONEY", "int", "integer", "500"},
                  {"Rated", "int", "integer", "1"},
                  {"SCENE_NAME", "text", "text", "Harbour"},
                  {"UNLOCKED_LEVELS", "int", "integer", "5"},
                  {"VEHICLE_LOCKED12", "int", "integer", "0"},
              }));
  }
  platform::SqlitePreferencesStore store(dir.Path());
  // Being const, this manager can only use the reading methods, so the values below were not
  // written again after the restart.
  const DataManager data(store);
  EXPECT_EQ(data.Money(), 700);
  EXPECT_EQ(data.UnlockedLevels(), 5);
  EXPECT_TRUE(data.NewEventUnlocked());
  EXPECT_TRUE(data.NextLevelLocked());
  EXPECT_EQ(data.CurrentCarIndex(), 2);
  EXPECT_EQ(data.CurrentRagdollIndex(), 1);
  EXPECT_FALSE(data.VehicleLockedStatus(12));
  EXPECT_FALSE(data.RagdollLockedStatus(3));
  EXPECT_EQ(data.Graphics(), SelectedGraphics::Low);
  EXPECT_EQ(data.SelectedInputType(), InputType::Buttons);
  EXPECT_TRUE(data.InputTypeSelected());
  EXPECT_TRUE(data.Rated());
  ExpectSameRace(data.CurrentRaceInfo(), race);
}

}  // namespace
}  // namespace ragdash
