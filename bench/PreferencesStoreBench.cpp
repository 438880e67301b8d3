#include <benchmark/benchmark.h>

#include <string>

#include "data/DataManager.h"
#include "platform/storage/SqlitePreferencesStore.h"
#include "support/SqliteConnection.h"
#include "support/TempDirectory.h"

namespace {

// Standings rows read the player name every frame: a read must stay a lookup in memory.
void BM_PlayerNameFromSqliteStore(benchmark::State& state) {
  ragdash::test::TempDirectory dir;
  auto store = std::make_shared<ragdash::platform::SqlitePreferencesStore>(dir.Path());
  for (int i = 0; i < 40; ++i) store->SetInt("VEHICLE_LOCKED" + std::to_string(i), i % 2);
  store->SetText("PLAYER_NAME", "Player");
  const ragdash::DataManager data(*store);
  for (auto _ : state) {
    benchmark::DoNotOptimize(data.PlayerName());
  }
}
BENCHMARK(BM_PlayerNameFromSqliteStore);

// A save as the frame sees it: the memory copy changes and the write is queued for the writer.
void BM_SqliteStoreWrite(benchmark::State& state) {
  ragdash::test::TempDirectory dir;
  ragdash::platform::SqlitePreferencesStore store(dir.Path());
  int value = 0;
  for (auto _ : state) store.SetInt("MONEY", ++value);
  store.Flush();
}
BENCHMARK(BM_SqliteStoreWrite);

// The same while another program holds the file's write lock: the writer waits, the frame does not.
void BM_SqliteStoreWriteWhileLocked(benchmark::State& state) {
  ragdash::test::TempDirectory dir;
  ragdash::platform::SqlitePreferencesStore store(dir.Path());
  store.SetInt("MONEY", 0);
  store.Flush();
  ragdash::test::SqliteConnection locker(dir.Path() / ragdash::platform::SqlitePreferencesStore::fileName);
  locker.Execute("BEGIN IMMEDIATE");
  int value = 0;
  for (auto _ : state) store.SetInt("MONEY", ++value);
  locker.Execute("ROLLBACK");
  store.Flush();
}
BENCHMARK(BM_SqliteStoreWriteWhileLocked);

// A save until it is on disk, synced: what the writer thread spends per commit.
void BM_SqliteStoreWriteCommitted(benchmark::State& state) {
  ragdash::test::TempDirectory dir;
  ragdash::platform::SqlitePreferencesStore store(dir.Path());
  int value = 0;
  for (auto _ : state) {
    store.SetInt("MONEY", ++value);
    store.Flush();
  }
}
BENCHMARK(BM_SqliteStoreWriteCommitted);

}  // namespace
