#include "platform/storage/SqlitePreferencesStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/LogSinks.h"
#include "platform/storage/MemoryPreferencesStore.h"
#include "support/SqliteConnection.h"
#include "support/TempDirectory.h"

namespace ragdash::platform {
namespace {

using test::SqliteConnection;
using test::TempDirectory;
using Rows = std::vector<std::vector<std::string>>;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Captures log lines for the life of a test.
class LogCapture {
 public:
  LogCapture() : sink_(std::make_shared<CaptureLogSink>()) { Log::AddSink(sink_); }
  ~LogCapture() { Log::RemoveSink(sink_); }
  std::vector<std::string> Errors() const { return sink_->Errors(); }

 private:
  std::shared_ptr<CaptureLogSink> sink_;
};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Files beside the store whose names mark them as moved aside.
std::vector<std::filesystem::path> AsideFiles(const std::filesystem::path& directory) {
  static const std::regex pattern(R"(prefs\.sqlite3\.broken-\d{8}-\d{6}(-\d+)?)");
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (std::regex_match(entry.path().filename().string(), pattern)) found.push_back(entry.path());
  }
  return found;
}

std::filesystem::path StoreFile(const TempDirectory& dir) { return dir.Path() / "prefs.sqlite3"; }

struct Written {
  std::string key;
  std::optional<std::int32_t> number;
  std::string text;
};

// Values that must come back unchanged, including texts that look like SQL and keys that differ
// only in case or by an id suffix.
const std::vector<Written> kValues = {
    {"MONEY", 1250, ""},
    {"money", -7, ""},
    {"VEHICLE_LOCKED1", 0, ""},
    {"VEHICLE_LOCKED12", 1, ""},
    {"LOW", kMin, ""},
    {"HIGH", kMax, ""},
    {"PLAYER_NAME", std::nullopt, "Zoë \"Ace\" O'Neil"},
    {"EMPTY", std::nullopt, ""},
    {"INJECTION", std::nullopt, "'); DROP TABLE prefs; --"},
    {"", std::nullopt, "empty key"},
    {"Rated", 10, ""},
};

void WriteAll(PreferencesStore& store) {
  for (const Written& value : kValues) {
    if (value.number) {
      store.SetInt(value.key, *value.number);
    } else {
      store.SetText(value.key, value.text);
    }
  }
}

void ExpectAll(const PreferencesStore& store) {
  for (const Written& value : kValues) {
    SCOPED_TRACE("key \"" + value.key + "\"");
    if (value.number) {
      EXPECT_EQ(store.GetInt(value.key, 42), *value.number);
    } else {
      EXPECT_EQ(store.GetText(value.key, "default"), value.text);
    }
  }
}

TEST(SqlitePreferencesStore, EveryValueWrittenIsThereAfterReopen) {
  TempDirectory dir;
  LogCapture log;
  {
    SqlitePreferencesStore store(dir.Path());
    ASSERT_TRUE(store.IsPersistent());
    WriteAll(store);
    // A later write replaces the earlier one, even with the other type.
    store.SetText("SWITCHED", "first");
    store.SetInt("SWITCHED", 5);
    ExpectAll(store);
  }
  SqlitePreferencesStore reopened(dir.Path());
  ExpectAll(reopened);
  EXPECT_EQ(reopened.GetInt("SWITCHED", 0), 5);
  EXPECT_EQ(reopened.GetText("SWITCHED", "text default"), "text default");
  EXPECT_EQ(reopened.GetInt("NEVER_WRITTEN", 3), 3);
  EXPECT_EQ(reopened.GetText("NEVER_WRITTEN", "x"), "x");
  EXPECT_TRUE(log.Errors().empty());
}

TEST(SqlitePreferencesStore, StoresIntegersAsIntegersAndTextsAsTexts) {
  TempDirectory dir;
  {
    SqlitePreferencesStore store(dir.Path());
    store.SetInt("MONEY", 700);
    store.SetText("RACE_NAME", "12");
    store.SetInt("CARREER_RACE_BOOL", 1);
  }
  SqliteConnection raw(StoreFile(dir));
  EXPECT_EQ(raw.Query("SELECT key, type, typeof(value), value FROM prefs ORDER BY key"),
            (Rows{{"CARREER_RACE_BOOL", "int", "integer", "1"},
                  {"MONEY", "int", "integer", "700"},
                  {"RACE_NAME", "text", "text", "12"}}));
  EXPECT_EQ(raw.Query("PRAGMA journal_mode"), (Rows{{"wal"}}));
  // The table is exactly the documented one, so sqlite3 users can rely on it.
  EXPECT_EQ(raw.Query("SELECT sql FROM sqlite_master WHERE name = 'prefs'"),
            (Rows{{"CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN ('int','text')), "
                   "value NOT NULL)"}}));
}

TEST(SqlitePreferencesStore, EachWriteIsCommittedBeforeItReturns) {
  TempDirectory dir;
  SqlitePreferencesStore store(dir.Path());
  SqliteConnection raw(StoreFile(dir));
  store.SetInt("UNLOCKED_LEVELS", 4);
  EXPECT_EQ(raw.Query("SELECT value FROM prefs WHERE key = 'UNLOCKED_LEVELS'"), (Rows{{"4"}}));
  store.SetText("PLAYER_NAME", "Max");
  EXPECT_EQ(raw.Query("SELECT value FROM prefs WHERE key = 'PLAYER_NAME'"), (Rows{{"Max"}}));
}

TEST(SqlitePreferencesStore, ReadsComeFromTheCopyLoadedAtOpen) {
  TempDirectory dir;
  { SqlitePreferencesStore(dir.Path()).SetInt("MONEY", 100); }
  SqlitePreferencesStore store(dir.Path());
  {
    SqliteConnection raw(StoreFile(dir));
    ASSERT_EQ(raw.Execute("UPDATE prefs SET value = 999 WHERE key = 'MONEY'"), "");
  }
  EXPECT_EQ(store.GetInt("MONEY", 0), 100);
  EXPECT_EQ(SqlitePreferencesStore(dir.Path()).GetInt("MONEY", 0), 999);
}

// Files that are not a readable store: each is moved aside unchanged and a fresh store is used.
struct BrokenFileCase {
  const char* name;
  // Leaves a bad prefs.sqlite3 in the directory.
  void (*make)(const std::filesystem::path& file);
};

void MakeTruncatedStore(const std::filesystem::path& file) {
  {
    SqliteConnection raw(file);
    raw.Execute("PRAGMA page_size = 512");
    raw.Execute(
        "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN ('int','text')), value NOT NULL)");
    raw.Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                "INSERT INTO prefs SELECT 'KEY' || i, 'text', printf('%.100c', 'x') FROM n");
  }
  std::string bytes = ReadFile(file);
  WriteFile(file, bytes.substr(0, bytes.size() / 2));
}

const BrokenFileCase kBrokenFiles[] = {
    {"not a database", [](const std::filesystem::path& file) { WriteFile(file, std::string(4096, 'x')); }},
    {"text file", [](const std::filesystem::path& file) { WriteFile(file, "MONEY=1000\nPLAYER_NAME=Max\n"); }},
    {"table without a type column",
     [](const std::filesystem::path& file) {
       SqliteConnection(file).Execute("CREATE TABLE prefs(key TEXT PRIMARY KEY, value); "
                                      "INSERT INTO prefs VALUES('MONEY', 5)");
     }},
    {"value column with text affinity",
     [](const std::filesystem::path& file) {
       SqliteConnection(file).Execute("CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value TEXT NOT NULL)");
     }},
    {"key not the primary key",
     [](const std::filesystem::path& file) {
       SqliteConnection(file).Execute("CREATE TABLE prefs(key TEXT, type TEXT NOT NULL, value NOT NULL)");
     }},
    {"extra column",
     [](const std::filesystem::path& file) {
       SqliteConnection(file).Execute(
           "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value NOT NULL, note TEXT)");
     }},
    {"prefs is a view",
     [](const std::filesystem::path& file) {
       SqliteConnection(file).Execute("CREATE VIEW prefs AS SELECT 'MONEY' AS key, 'int' AS type, 5 AS value");
     }},
    {"truncated store", MakeTruncatedStore},
};

TEST(SqlitePreferencesStore, BrokenFileIsMovedAsideAndAFreshStoreIsUsed) {
  for (const BrokenFileCase& brokenCase : kBrokenFiles) {
    SCOPED_TRACE(brokenCase.name);
    TempDirectory dir;
    brokenCase.make(StoreFile(dir));
    std::string originalBytes = ReadFile(StoreFile(dir));
    LogCapture log;
    {
      SqlitePreferencesStore store(dir.Path());
      EXPECT_TRUE(store.IsPersistent());
      EXPECT_EQ(store.GetInt("MONEY", 0), 0);
      store.SetInt("MONEY", 300);
    }
    std::vector<std::filesystem::path> aside = AsideFiles(dir.Path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadFile(aside[0]) == originalBytes) << "the file moved aside was changed";
    ASSERT_EQ(log.Errors().size(), 1u);
    const std::string error = log.Errors()[0];
    EXPECT_NE(error.find(StoreFile(dir).string()), std::string::npos) << error;
    EXPECT_NE(error.find(aside[0].string()), std::string::npos) << error;
    // The fresh store is a working one.
    EXPECT_EQ(SqlitePreferencesStore(dir.Path()).GetInt("MONEY", 0), 300);
  }
}

// A journal left by another store beside a file that is not a store: SQLite would read that
// store's pages from the journal, so it goes aside with the file and the fresh store is empty.
TEST(SqlitePreferencesStore, JournalOfABrokenFileGoesAsideWithIt) {
  TempDirectory source;
  TempDirectory dir;
  std::string wal;
  std::string shm;
  {
    SqliteConnection other(StoreFile(source));
    ASSERT_EQ(other.Execute("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
                            "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN "
                            "('int','text')), value NOT NULL); INSERT INTO prefs VALUES('MONEY', 'int', 999999)"),
              "");
    // Taken while the connection is open, as a killed game leaves them.
    wal = ReadFile(StoreFile(source).string() + "-wal");
    shm = ReadFile(StoreFile(source).string() + "-shm");
    ASSERT_FALSE(wal.empty());
  }
  WriteFile(StoreFile(dir), std::string(4096, 'x'));
  WriteFile(StoreFile(dir).string() + "-wal", wal);
  WriteFile(StoreFile(dir).string() + "-shm", shm);
  LogCapture log;
  {
    SqlitePreferencesStore store(dir.Path());
    EXPECT_EQ(store.GetInt("MONEY", 0), 0);
    store.SetInt("UNLOCKED_LEVELS", 1);
  }
  std::vector<std::filesystem::path> aside = AsideFiles(dir.Path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadFile(aside[0]), std::string(4096, 'x'));
  EXPECT_TRUE(ReadFile(aside[0].string() + "-wal") == wal) << "the journal moved aside was changed";
  EXPECT_TRUE(ReadFile(aside[0].string() + "-shm") == shm);
  EXPECT_EQ(log.Errors().size(), 1u);
  SqliteConnection fresh(StoreFile(dir));
  EXPECT_EQ(fresh.Query("SELECT key, value FROM prefs"), (Rows{{"UNLOCKED_LEVELS", "1"}}));
  EXPECT_EQ(fresh.Query("PRAGMA integrity_check"), (Rows{{"ok"}}));
}

TEST(SqlitePreferencesStore, SecondBrokenFileInTheSameSecondGetsItsOwnName) {
  TempDirectory dir;
  LogCapture log;
  for (int i = 0; i < 2; ++i) {
    WriteFile(StoreFile(dir), "garbage " + std::to_string(i) + std::string(1000, 'g'));
    SqlitePreferencesStore store(dir.Path());
  }
  // Two runs may land in the same second or not; either way neither file overwrites the other.
  EXPECT_EQ(AsideFiles(dir.Path()).size(), 2u);
}

TEST(SqlitePreferencesStore, EmptyFileIsAFreshStore) {
  TempDirectory dir;
  WriteFile(StoreFile(dir), "");
  LogCapture log;
  {
    SqlitePreferencesStore store(dir.Path());
    store.SetText("PLAYER_NAME", "Max");
  }
  EXPECT_TRUE(log.Errors().empty());
  EXPECT_TRUE(AsideFiles(dir.Path()).empty());
  EXPECT_EQ(SqlitePreferencesStore(dir.Path()).GetText("PLAYER_NAME", ""), "Max");
}

// Rows a person may have put in by hand with sqlite3: a value that does not fit its type reads as
// the default of every read and is reported; the rows around it still load.
TEST(SqlitePreferencesStore, ValueThatDoesNotFitItsTypeReadsAsTheDefault) {
  TempDirectory dir;
  { SqlitePreferencesStore(dir.Path()).SetInt("GOOD", 1); }
  {
    SqliteConnection raw(StoreFile(dir));
    ASSERT_EQ(raw.Execute("INSERT INTO prefs VALUES ('WORD', 'int', 'abc'), ('HUGE', 'int', 5000000000), "
                          "('REAL', 'int', 2.5), ('NUMBER', 'text', 7), ('BLOB', 'text', x'00ff')"),
              "");
  }
  LogCapture log;
  SqlitePreferencesStore store(dir.Path());
  for (const char* key : {"WORD", "HUGE", "REAL", "NUMBER", "BLOB"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(store.GetInt(key, -1), -1);
    EXPECT_EQ(store.GetText(key, "default"), "default");
  }
  EXPECT_EQ(store.GetInt("GOOD", 0), 1);
  EXPECT_EQ(log.Errors().size(), 5u);
  EXPECT_TRUE(AsideFiles(dir.Path()).empty());
  // Writing the key again repairs the row.
  store.SetInt("HUGE", 12);
  EXPECT_EQ(SqlitePreferencesStore(dir.Path()).GetInt("HUGE", 0), 12);
}

TEST(SqlitePreferencesStore, FailedWriteIsKeptInMemoryAndSavedWithTheNextWrite) {
  TempDirectory dir;
  SqlitePreferencesStore store(dir.Path());
  store.SetInt("MONEY", 100);
  LogCapture log;
  {
    // Another program holds the write lock, so the store cannot commit.
    SqliteConnection locker(StoreFile(dir));
    ASSERT_EQ(locker.Execute("BEGIN IMMEDIATE"), "");
    store.SetInt("MONEY", 250);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("\"MONEY\""), std::string::npos) << log.Errors()[0];
    EXPECT_EQ(store.GetInt("MONEY", 0), 250);
    EXPECT_EQ(locker.Query("SELECT value FROM prefs WHERE key = 'MONEY'"), (Rows{{"100"}}));
    locker.Execute("ROLLBACK");
  }
  store.SetText("PLAYER_NAME", "Max");
  EXPECT_EQ(log.Errors().size(), 1u);
  SqlitePreferencesStore reopened(dir.Path());
  EXPECT_EQ(reopened.GetInt("MONEY", 0), 250);
  EXPECT_EQ(reopened.GetText("PLAYER_NAME", ""), "Max");
}

TEST(SqlitePreferencesStore, DirectoryThatCannotHoldTheFileKeepsValuesForTheRun) {
  TempDirectory dir;
  // A regular file where the directory should be: nothing can be created inside it.
  std::filesystem::path notADirectory = dir.Path() / "not-a-directory";
  WriteFile(notADirectory, "x");
  LogCapture log;
  SqlitePreferencesStore store(notADirectory);
  EXPECT_FALSE(store.IsPersistent());
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("memory"), std::string::npos) << log.Errors()[0];
  store.SetInt("MONEY", 40);
  store.SetText("PLAYER_NAME", "Max");
  EXPECT_EQ(store.GetInt("MONEY", 0), 40);
  EXPECT_EQ(store.GetText("PLAYER_NAME", ""), "Max");
  // Only the open is reported, not every write.
  EXPECT_EQ(log.Errors().size(), 1u);
  EXPECT_EQ(ReadFile(notADirectory), "x");
}

// Both stores: a key read with the other type gives the default.
TEST(PreferencesStore, KeyOfTheOtherTypeReadsAsTheDefault) {
  TempDirectory dir;
  MemoryPreferencesStore memory;
  SqlitePreferencesStore sqlite(dir.Path());
  for (PreferencesStore* store : {static_cast<PreferencesStore*>(&memory), static_cast<PreferencesStore*>(&sqlite)}) {
    store->SetText("PLAYER_NAME", "15");
    store->SetInt("MONEY", 15);
    EXPECT_EQ(store->GetInt("PLAYER_NAME", 0), 0);
    EXPECT_EQ(store->GetText("MONEY", "none"), "none");
  }
  SqlitePreferencesStore reopened(dir.Path());
  EXPECT_EQ(reopened.GetInt("PLAYER_NAME", 0), 0);
  EXPECT_EQ(reopened.GetText("MONEY", "none"), "none");
}

TEST(MemoryPreferencesStore, HoldsEveryValueWritten) {
  MemoryPreferencesStore store;
  WriteAll(store);
  ExpectAll(store);
}

}  // namespace
}  // namespace ragdash::platform
