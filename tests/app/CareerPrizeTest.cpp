#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/Autopilot.h"
#include "app/GameSetup.h"
#include "data/DataManager.h"
#include "platform/core/math/RandomSource.h"
#include "platform/core/time/Engine.h"
#include "platform/core/log/Log.h"
#include "platform/core/log/LogSinks.h"
#include "platform/storage/SqlitePreferencesStore.h"
#include "support/GameWorld.h"
#include "support/TempDirectory.h"

namespace ragdash {
namespace {

constexpr int kBudget = 60 * 60 * 20;

// The saved files as a kill would leave them: copied while the game's store is open.
void CopySavedFiles(const std::filesystem::path& from, const std::filesystem::path& to) {
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::filesystem::path file = from / (std::string(platform::SqlitePreferencesStore::fileName) + suffix);
    if (std::filesystem::exists(file)) {
      std::filesystem::copy_file(file, to / file.filename());
    }
  }
}

// Career race 0 won at the frontier: the game dies in the seconds between the race's end, which
// opens the next race, and the result screen's payment. The prize was owed with the unlock, so
// the next start pays it; the run that did not die pays it once, on the result screen.
TEST(CareerPrizeTest, AGameThatDiesBetweenTheUnlockAndThePrizeIsPaidAtTheNextStart) {
  test::TempDirectory killed;
  std::optional<int> moneyAtUnlock;
  {
    test::GameWorld world;
    world.Engine().Random().Seed(1);
    // The showroom's fastest car, so that the race is won and opens the next one.
    DataManager::Of(world.Engine()).SaveVehicleLockedStatus(false, 3);
    DataManager::Of(world.Engine()).SetCurrentCarIndex(3);
    world.Load("Menu");
    app::Autopilot pilot(world.Engine(), kBudget);
    pilot.SetFrameObserver([&] {
      if (moneyAtUnlock || DataManager::Of(world.Engine()).UnlockedLevels() < 1) return;
      moneyAtUnlock = DataManager::Of(world.Engine()).Money();
      world.store->Flush();
      CopySavedFiles(world.dataDir.Path(), killed.Path());
    });
    ASSERT_TRUE(pilot.PlayCareerRace(0)) << pilot.Error();
    ASSERT_TRUE(moneyAtUnlock.has_value());
    EXPECT_EQ(*moneyAtUnlock, 0) << "the result screen pays after the race has ended";
    EXPECT_EQ(DataManager::Of(world.Engine()).Money(), 300);
    EXPECT_EQ(DataManager::Of(world.Engine()).PendingPrize(), 0);
    auto saved = world.ReopenStore();
    EXPECT_EQ(saved->GetInt("MONEY", -1), 300);
    EXPECT_EQ(saved->GetInt("PENDING_PRIZE", 0), 0);
  }

  auto capture = std::make_shared<platform::CaptureLogSink>();
  platform::Log::AddSink(capture);
  {
    platform::Engine engine;
    app::GameSetup setup;
    app::AppOptions options;
    options.dataDir = killed.Path().string();
    ASSERT_TRUE(setup.Prepare(engine, app::GameOptionsFor(options)));
    EXPECT_EQ(DataManager::Of(engine).UnlockedLevels(), 1);
    EXPECT_TRUE(DataManager::Of(engine).NewEventUnlocked());
    EXPECT_EQ(DataManager::Of(engine).Money(), 300);
    EXPECT_EQ(DataManager::Of(engine).PendingPrize(), 0);
  }
  platform::Log::RemoveSink(capture);
  EXPECT_TRUE(capture->Contains(
      "Paid the prize of the last career race, which the game closed before paying: 300$"));
  platform::SqlitePreferencesStore reopened(killed.Path());
  EXPECT_EQ(reopened.GetInt("MONEY", -1), 300);
  EXPECT_EQ(reopened.GetInt("PENDING_PRIZE", -1), 0);
}

}  // namespace
}  // namespace ragdash
