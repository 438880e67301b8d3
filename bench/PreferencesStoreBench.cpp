#include <benchmark/benchmark.h>

#include <string>

#include "data/DataManager.h"
#include "platform/storage/SqlitePreferencesStore.h"
#include "support/TempDirectory.h"

namespace {

// Standings rows read the player name every frame: a read must stay a lookup in memory.
void BM_PlayerNameFromSqliteStore(benchmark::State& state) {
  ragdash::test::TempDirectory dir;
  auto store = std::make_shared<ragdash::platform::SqlitePreferencesStore>(dir.Path());
  for (int i = 0; i < 40; ++i) store->SetInt("VEHICLE_LOCKED" + std::to_string(i), i % 2);
  store->SetText("PLAYER_NAME", "Player");
  ragdash::DataManager::UseStore(store);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ragdash::DataManager::Instance().PlayerName());
  }
  ragdash::DataManager::UseStore(nullptr);
}
BENCHMARK(BM_PlayerNameFromSqliteStore);

// One committed transaction per write.
void BM_SqliteStoreWrite(benchmark::State& state) {
  ragdash::test::TempDirectory dir;
  ragdash::platform::SqlitePreferencesStore store(dir.Path());
  int value = 0;
  for (auto _ : state) store.SetInt("MONEY", ++value);
}
BENCHMARK(BM_SqliteStoreWrite);

}  // namespace
