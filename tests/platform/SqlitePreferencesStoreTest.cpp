#include "platform/storage/SqlitePreferencesStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log/Log.h"
#include "platform/core/log/LogSinks.h"
#include "platform/storage/MemoryPreferencesStore.h"
#include "platform/storage/WriteGroup.h"
#include "support/ReadOnlyPath.h"
#include "support/SqliteConnection.h"
#include "support/TempDirectory.h"

namespace ragdash::platform {
namespace {

using test::ReadOnlyPath;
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

// Writes are committed by the store's writer, never by the caller; Flush waits for them.
TEST(SqlitePreferencesStore, WritesReachTheFileInTheOrderTheyWereMade) {
  TempDirectory dir;
  SqlitePreferencesStore store(dir.Path());
  SqliteConnection raw(StoreFile(dir));
  store.SetInt("UNLOCKED_LEVELS", 4);
  store.SetText("PLAYER_NAME", "Max");
  for (int money = 1; money <= 50; ++money) store.SetInt("MONEY", money);
  store.SetText("PLAYER_NAME", "Ace");
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(raw.Query("SELECT key, value FROM prefs ORDER BY key"),
            (Rows{{"MONEY", "50"}, {"PLAYER_NAME", "Ace"}, {"UNLOCKED_LEVELS", "4"}}));
}

// A batch that cannot be written whole is not written in part, and is written whole once it can.
TEST(SqlitePreferencesStore, BatchIsCommittedWholeOrNotAtAll) {
  TempDirectory dir;
  SqlitePreferencesStore store(dir.Path());
  store.SetInt("MONEY", 100);
  ASSERT_TRUE(store.Flush());
  SqliteConnection raw(StoreFile(dir));
  // The second change of the batch is refused by the file.
  ASSERT_EQ(raw.Execute("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'PENDING' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
            "");
  LogCapture log;
  store.Write(PreferencesBatch().SetInt("MONEY", 400).SetInt("PENDING", 300).SetInt("UNLOCKED_LEVELS", 1));
  EXPECT_EQ(store.GetInt("MONEY", 0), 400);
  EXPECT_EQ(store.GetInt("PENDING", 0), 300);
  EXPECT_FALSE(store.Flush());
  EXPECT_EQ(raw.Query("SELECT key, value FROM prefs ORDER BY key"), (Rows{{"MONEY", "100"}}));
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("\"PENDING\""), std::string::npos) << log.Errors()[0];
  ASSERT_EQ(raw.Execute("DROP TRIGGER refuse"), "");
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(raw.Query("SELECT key, value FROM prefs ORDER BY key"),
            (Rows{{"MONEY", "400"}, {"PENDING", "300"}, {"UNLOCKED_LEVELS", "1"}}));
  EXPECT_EQ(log.Errors().size(), 1u);
}

// Writes made key by key inside a group (a purchase's payment and unlock) are one batch too, and
// reads see each of them at once.
TEST(SqlitePreferencesStore, GroupOfWritesIsCommittedWholeOrNotAtAll) {
  TempDirectory dir;
  SqlitePreferencesStore store(dir.Path());
  store.SetInt("MONEY", 4000);
  ASSERT_TRUE(store.Flush());
  SqliteConnection raw(StoreFile(dir));
  ASSERT_EQ(raw.Execute("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'VEHICLE_LOCKED3' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
            "");
  LogCapture log;
  {
    WriteGroup purchase(store);
    store.SetInt("MONEY", 1500);
    EXPECT_EQ(store.GetInt("MONEY", 0), 1500);
    {
      WriteGroup inner(store);
      store.SetInt("VEHICLE_LOCKED3", 0);
    }
    // Nothing leaves before the outermost group ends.
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(raw.Query("SELECT key, value FROM prefs ORDER BY key"), (Rows{{"MONEY", "4000"}}));
  }
  EXPECT_FALSE(store.Flush());
  EXPECT_EQ(raw.Query("SELECT key, value FROM prefs ORDER BY key"), (Rows{{"MONEY", "4000"}}));
  ASSERT_EQ(raw.Execute("DROP TRIGGER refuse"), "");
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(raw.Query("SELECT key, value FROM prefs ORDER BY key"),
            (Rows{{"MONEY", "1500"}, {"VEHICLE_LOCKED3", "0"}}));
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
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(SqlitePreferencesStore(dir.Path()).GetInt("HUGE", 0), 12);
}

// Rows that break the table's type rule (written by a tool that ignored it): only those keys read
// as their defaults; the rest of the career stays, and nothing is moved aside.
TEST(SqlitePreferencesStore, RowBreakingTheTypeRuleReadsAsTheDefaultAndTheRestStays) {
  TempDirectory dir;
  { SqlitePreferencesStore(dir.Path()).Write(PreferencesBatch().SetInt("MONEY", 4444).SetInt("UNLOCKED_LEVELS", 3)); }
  {
    SqliteConnection raw(StoreFile(dir));
    ASSERT_EQ(raw.Execute("PRAGMA ignore_check_constraints = 1; INSERT INTO prefs VALUES ('GRAPHICS_KEY', 'real', 2.5), "
                          "('PLAYER_NAME', 'TEXT', 'Max')"),
              "");
  }
  LogCapture log;
  SqlitePreferencesStore store(dir.Path());
  EXPECT_EQ(store.GetInt("MONEY", 0), 4444);
  EXPECT_EQ(store.GetInt("UNLOCKED_LEVELS", 0), 3);
  EXPECT_EQ(store.GetInt("GRAPHICS_KEY", 0), 0);
  EXPECT_EQ(store.GetText("PLAYER_NAME", "Player"), "Player");
  EXPECT_TRUE(AsideFiles(dir.Path()).empty());
  ASSERT_EQ(log.Errors().size(), 2u);
  EXPECT_NE(log.Errors()[0].find("\"GRAPHICS_KEY\" has the type \"real\""), std::string::npos) << log.Errors()[0];
  // Writing the key again repairs its row.
  store.SetInt("GRAPHICS_KEY", 2);
  ASSERT_TRUE(store.Flush());
  SqliteConnection raw(StoreFile(dir));
  EXPECT_EQ(raw.Query("SELECT key, type, value FROM prefs WHERE key = 'GRAPHICS_KEY'"), (Rows{{"GRAPHICS_KEY", "int", "2"}}));
  EXPECT_EQ(SqlitePreferencesStore(dir.Path()).GetInt("MONEY", 0), 4444);
}

TEST(SqlitePreferencesStore, FailedWriteIsKeptInMemoryAndSavedWithTheNextWrite) {
  TempDirectory dir;
  SqlitePreferencesStore store(dir.Path());
  store.SetInt("MONEY", 100);
  ASSERT_TRUE(store.Flush());
  LogCapture log;
  {
    // Another program holds the write lock, so the store cannot commit.
    SqliteConnection locker(StoreFile(dir));
    ASSERT_EQ(locker.Execute("BEGIN IMMEDIATE"), "");
    store.SetInt("MONEY", 250);
    EXPECT_FALSE(store.Flush());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("\"MONEY\""), std::string::npos) << log.Errors()[0];
    EXPECT_EQ(store.GetInt("MONEY", 0), 250);
    EXPECT_EQ(locker.Query("SELECT value FROM prefs WHERE key = 'MONEY'"), (Rows{{"100"}}));
    // Still locked: another write is kept too, and the failure is not reported again.
    store.SetInt("UNLOCKED_LEVELS", 2);
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(log.Errors().size(), 1u);
    locker.Execute("ROLLBACK");
  }
  store.SetText("PLAYER_NAME", "Max");
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(log.Errors().size(), 1u);
  SqlitePreferencesStore reopened(dir.Path());
  EXPECT_EQ(reopened.GetInt("MONEY", 0), 250);
  EXPECT_EQ(reopened.GetInt("UNLOCKED_LEVELS", 0), 2);
  EXPECT_EQ(reopened.GetText("PLAYER_NAME", ""), "Max");
}

// A key changed again while commits fail: the newer value reaches the file, whether the lock goes
// while the game runs or while it closes. (A prize recorded as owed, then paid and cleared, must
// not be owed again.)
TEST(SqlitePreferencesStore, KeyChangedTwiceWhileCommitsFailKeepsItsNewerValue) {
  for (bool releasedAtClose : {false, true}) {
    SCOPED_TRACE(releasedAtClose ? "lock released while the store closes" : "lock released while it runs");
    TempDirectory dir;
    { SqlitePreferencesStore(dir.Path()).SetInt("MONEY", 0); }
    LogCapture log;
    SqliteConnection locker(StoreFile(dir));
    std::optional<SqlitePreferencesStore> store(std::in_place, dir.Path());
    ASSERT_EQ(locker.Execute("BEGIN IMMEDIATE"), "");
    store->SetInt("PENDING_PRIZE", 150);
    EXPECT_FALSE(store->Flush());
    store->Write(PreferencesBatch().SetInt("MONEY", 150).SetInt("PENDING_PRIZE", 0));
    EXPECT_FALSE(store->Flush());
    store->SetInt("UNLOCKED_LEVELS", 1);
    store->SetInt("UNLOCKED_LEVELS", 2);
    EXPECT_FALSE(store->Flush());
    if (releasedAtClose) {
      std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        locker.Execute("ROLLBACK");
      });
      store.reset();
      release.join();
    } else {
      locker.Execute("ROLLBACK");
      EXPECT_TRUE(store->Flush());
      store.reset();
    }
    EXPECT_EQ(locker.Query("SELECT key, value FROM prefs ORDER BY key"),
              (Rows{{"MONEY", "150"}, {"PENDING_PRIZE", "0"}, {"UNLOCKED_LEVELS", "2"}}));
  }
}

// Files of this process may not grow past `bytes` while it lives (a full disk for the journal): a
// write that would is refused with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before_);
    previous_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before_;
    limit.rlim_cur = bytes;
    holds_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() { Lift(); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool Holds() const { return holds_; }
  void Lift() {
    if (!holds_) return;
    setrlimit(RLIMIT_FSIZE, &before_);
    signal(SIGXFSZ, previous_);
    holds_ = false;
  }

 private:
  rlimit before_{};
  void (*previous_)(int) = nullptr;
  bool holds_ = false;
};

// The commit itself fails (the journal cannot grow): nothing counts as saved, the log names the
// keys, and the values reach the file once there is room.
TEST(SqlitePreferencesStore, CommitThatFailsForWantOfRoomIsNotSavedAndIsWrittenLater) {
  TempDirectory dir;
  SqlitePreferencesStore store(dir.Path());
  store.SetInt("MONEY", 100);
  ASSERT_TRUE(store.Flush());
  std::uintmax_t largest = 0;
  for (const char* suffix : {"", "-wal", "-shm"}) {
    largest = std::max(largest, std::filesystem::file_size(StoreFile(dir).string() + suffix));
  }
  const std::string bigName(64 * 1024, 'x');
  LogCapture log;
  {
    FileSizeLimit full(static_cast<rlim_t>(largest));
    if (!full.Holds()) GTEST_SKIP() << "cannot limit the size of files";
    store.Write(PreferencesBatch().SetInt("MONEY", 750).SetText("PLAYER_NAME", bigName));
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(store.GetInt("MONEY", 0), 750);
    full.Lift();
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("\"MONEY\""), std::string::npos) << log.Errors()[0];
    EXPECT_NE(log.Errors()[0].find("\"PLAYER_NAME\""), std::string::npos) << log.Errors()[0];
    SqliteConnection raw(StoreFile(dir));
    EXPECT_EQ(raw.Query("SELECT key, value FROM prefs ORDER BY key"), (Rows{{"MONEY", "100"}}));
  }
  EXPECT_TRUE(store.Flush());
  SqliteConnection raw(StoreFile(dir));
  EXPECT_EQ(raw.Query("SELECT key, length(value) FROM prefs ORDER BY key"),
            (Rows{{"MONEY", "3"}, {"PLAYER_NAME", std::to_string(bigName.size())}}));
}

// A flush that cannot finish within its deadline gives up and names what is not saved; the
// writer goes on and saves it once it can.
TEST(SqlitePreferencesStore, FlushGivesUpAtItsDeadlineAndNamesWhatIsLeft) {
  TempDirectory dir;
  SqlitePreferencesStore store(dir.Path());
  store.SetInt("MONEY", 100);
  ASSERT_TRUE(store.Flush());
  SqliteConnection locker(StoreFile(dir));
  ASSERT_EQ(locker.Execute("BEGIN EXCLUSIVE"), "");
  LogCapture log;
  store.Write(PreferencesBatch().SetInt("MONEY", 900).SetInt("VEHICLE_LOCKED3", 0));
  // Shorter than one attempt's wait for the lock.
  EXPECT_FALSE(store.Flush(std::chrono::milliseconds(20)));
  ASSERT_FALSE(log.Errors().empty());
  const std::string left = log.Errors().front();
  EXPECT_NE(left.find("not saved"), std::string::npos) << left;
  EXPECT_NE(left.find("\"MONEY\""), std::string::npos) << left;
  EXPECT_NE(left.find("\"VEHICLE_LOCKED3\""), std::string::npos) << left;
  ASSERT_EQ(locker.Execute("ROLLBACK"), "");
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(locker.Query("SELECT key, value FROM prefs ORDER BY key"), (Rows{{"MONEY", "900"}, {"VEHICLE_LOCKED3", "0"}}));
}

// Another program holds the write lock from before the start (the file still in a sqlite3 shell's
// rollback journal mode, so the store cannot even prepare its writes) until just after the game
// closes: the last attempt waits it out as it does for a lock taken later.
TEST(SqlitePreferencesStore, WriteLockHeldSinceTheStartIsWaitedOutAtClose) {
  TempDirectory dir;
  SqliteConnection locker(StoreFile(dir));
  ASSERT_EQ(locker.Execute("CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN ('int','text')), "
                           "value NOT NULL); INSERT INTO prefs VALUES ('MONEY', 'int', 100)"),
            "");
  ASSERT_EQ(locker.Execute("BEGIN IMMEDIATE"), "");
  LogCapture log;
  std::optional<SqlitePreferencesStore> store(std::in_place, dir.Path());
  EXPECT_EQ(store->GetInt("MONEY", 0), 100);
  EXPECT_FALSE(store->SaveProblem().empty());
  store->SetInt("MONEY", 900);
  EXPECT_FALSE(store->Flush());
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    locker.Execute("ROLLBACK");
  });
  store.reset();
  release.join();
  EXPECT_EQ(locker.Query("SELECT value FROM prefs WHERE key = 'MONEY'"), (Rows{{"900"}}));
}

// Nothing is lost when the store goes while the file is locked for a moment.
TEST(SqlitePreferencesStore, ValuesQueuedBehindALockAreWrittenBeforeTheStoreGoes) {
  TempDirectory dir;
  { SqlitePreferencesStore(dir.Path()).SetInt("MONEY", 100); }
  LogCapture log;
  {
    SqliteConnection locker(StoreFile(dir));
    std::optional<SqlitePreferencesStore> store(std::in_place, dir.Path());
    ASSERT_EQ(locker.Execute("BEGIN IMMEDIATE"), "");
    store->SetInt("MONEY", 900);
    EXPECT_FALSE(store->Flush());
    // Released while the store closes: the last attempt waits the lock out.
    std::thread release([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      locker.Execute("ROLLBACK");
    });
    store.reset();
    release.join();
  }
  EXPECT_EQ(SqlitePreferencesStore(dir.Path()).GetInt("MONEY", 0), 900);
}

// A read-only disk: the saved career is read, changes are kept and written once the disk allows.
struct ReadOnlyCase {
  const char* name;
  bool wholeDisk;   // the directory and every file in it refuse writes (else only the main file)
  bool killedGame;  // the last values are only in the -wal journal of a game that was killed
};

const ReadOnlyCase kReadOnlyCases[] = {
    {"read-only directory", true, false},
    {"read-only file", false, false},
    {"read-only directory holding a killed game's journal", true, true},
};

TEST(SqlitePreferencesStore, ReadOnlyDiskStillShowsTheSavedCareerAndWritesItLater) {
  for (const ReadOnlyCase& c : kReadOnlyCases) {
    SCOPED_TRACE(c.name);
    TempDirectory dir;
    if (c.killedGame) {
      // Copies of the files while a store is open, as SIGKILL leaves them.
      TempDirectory running;
      SqlitePreferencesStore store(running.Path());
      store.SetInt("MONEY", 700);
      store.SetInt("UNLOCKED_LEVELS", 2);
      ASSERT_TRUE(store.Flush());
      for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::copy_file(StoreFile(running).string() + suffix, StoreFile(dir).string() + suffix);
      }
    } else {
      SqlitePreferencesStore store(dir.Path());
      store.SetInt("MONEY", 700);
      store.SetInt("UNLOCKED_LEVELS", 2);
    }
    std::vector<std::unique_ptr<ReadOnlyPath>> readOnly;
    readOnly.push_back(std::make_unique<ReadOnlyPath>(StoreFile(dir)));
    if (c.wholeDisk) {
      for (const char* suffix : {"-wal", "-shm"}) {
        if (std::filesystem::exists(StoreFile(dir).string() + suffix)) {
          readOnly.push_back(std::make_unique<ReadOnlyPath>(StoreFile(dir).string() + suffix));
        }
      }
      readOnly.push_back(std::make_unique<ReadOnlyPath>(dir.Path()));
    }
    for (const auto& path : readOnly) {
      if (!path->Holds()) GTEST_SKIP() << path->Reason();
    }
    LogCapture log;
    {
      SqlitePreferencesStore store(dir.Path());
      EXPECT_TRUE(store.IsPersistent());
      EXPECT_EQ(store.GetInt("MONEY", 0), 700);
      EXPECT_EQ(store.GetInt("UNLOCKED_LEVELS", 0), 2);
      ASSERT_EQ(log.Errors().size(), 1u);
      EXPECT_NE(log.Errors()[0].find("read-only"), std::string::npos) << log.Errors()[0];
      EXPECT_NE(log.Errors()[0].find("kept in memory"), std::string::npos) << log.Errors()[0];
      store.Write(PreferencesBatch().SetInt("MONEY", 1000).SetInt("UNLOCKED_LEVELS", 3));
      EXPECT_EQ(store.GetInt("MONEY", 0), 1000);
      EXPECT_FALSE(store.Flush());
      for (const auto& path : readOnly) path->Release();
      EXPECT_TRUE(store.Flush());
      store.SetText("PLAYER_NAME", "Max");
    }
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(AsideFiles(dir.Path()).empty());
    SqliteConnection raw(StoreFile(dir));
    EXPECT_EQ(raw.Query("SELECT key, value FROM prefs ORDER BY key"),
              (Rows{{"MONEY", "1000"}, {"PLAYER_NAME", "Max"}, {"UNLOCKED_LEVELS", "3"}}));
  }
}

// A copy read at the start that misses newer saves (read without its journal, or while another
// program held the file) is never written back over them: once the file can be written, the store
// sees that it changed since it was read, keeps this run's changes out of it and says so.
TEST(SqlitePreferencesStore, StaleCopyReadAtTheStartIsNeverWrittenOverNewerSaves) {
  // The journal of a killed game without its -shm, in a directory that cannot be written at start.
  {
    SCOPED_TRACE("journal without its -shm in a read-only directory");
    TempDirectory dir;
    {
      TempDirectory running;
      SqlitePreferencesStore killed(running.Path());
      killed.SetInt("MONEY", 300);
      ASSERT_TRUE(killed.Flush());
      {
        SqliteConnection raw(StoreFile(running));
        raw.Query("PRAGMA wal_checkpoint(TRUNCATE)");
      }
      killed.SetInt("MONEY", 4444);
      ASSERT_TRUE(killed.Flush());
      for (const char* suffix : {"", "-wal"}) {
        std::filesystem::copy_file(StoreFile(running).string() + suffix, StoreFile(dir).string() + suffix);
      }
    }
    ReadOnlyPath readOnly(dir.Path());
    if (!readOnly.Holds()) GTEST_SKIP() << readOnly.Reason();
    LogCapture log;
    {
      SqlitePreferencesStore store(dir.Path());
      // Read from a copy with its journal: the newer saves are what the player sees.
      EXPECT_EQ(store.GetInt("MONEY", 0), 4444);
      store.SetInt("MONEY", store.GetInt("MONEY", 0) + 750);
      EXPECT_FALSE(store.Flush());
      readOnly.Release();
      EXPECT_TRUE(store.Flush());
    }
    SqliteConnection raw(StoreFile(dir));
    EXPECT_EQ(raw.Query("SELECT value FROM prefs WHERE key = 'MONEY'"), (Rows{{"5194"}}));
  }
  // Another program holds the file in exclusive locking mode for longer than the store waits.
  {
    SCOPED_TRACE("exclusive lock held over the start");
    TempDirectory dir;
    { SqlitePreferencesStore(dir.Path()).SetInt("MONEY", 600); }
    LogCapture log;
    std::optional<SqliteConnection> other(std::in_place, StoreFile(dir));
    ASSERT_EQ(other->Execute("PRAGMA locking_mode = EXCLUSIVE; UPDATE prefs SET value = 1600 WHERE key = 'MONEY'"), "");
    {
      SqlitePreferencesStore store(dir.Path());
      const int shown = store.GetInt("MONEY", 0);
      store.SetInt("MONEY", shown + 900);
      EXPECT_FALSE(store.Flush());
      other.reset();
      const bool saved = store.Flush();
      EXPECT_EQ(saved, shown == 1600);
      if (!saved) {
        bool said = false;
        for (const std::string& line : log.Errors()) said = said || line.find("changed since") != std::string::npos;
        EXPECT_TRUE(said) << "no error line says why the run's changes are kept out";
      }
    }
    SqliteConnection raw(StoreFile(dir));
    const std::string money = raw.Query("SELECT value FROM prefs WHERE key = 'MONEY'").at(0).at(0);
    EXPECT_TRUE(money == "1600" || money == "2500") << money;
  }
  // Saved by another program while the game could not write: what the game read is out of date.
  {
    SCOPED_TRACE("saved by another program while the disk refused the game's writes");
    TempDirectory dir;
    { SqlitePreferencesStore(dir.Path()).SetInt("MONEY", 600); }
    std::optional<ReadOnlyPath> readOnly(std::in_place, dir.Path());
    if (!readOnly->Holds()) GTEST_SKIP() << readOnly->Reason();
    LogCapture log;
    {
      SqlitePreferencesStore store(dir.Path());
      EXPECT_EQ(store.GetInt("MONEY", 0), 600);
      store.SetInt("MONEY", 1500);
      EXPECT_FALSE(store.Flush());
      readOnly.reset();
      {
        SqliteConnection other(StoreFile(dir));
        ASSERT_EQ(other.Execute("UPDATE prefs SET value = 1600 WHERE key = 'MONEY'"), "");
      }
      EXPECT_FALSE(store.Flush());
      EXPECT_FALSE(store.SaveProblem().empty());
    }
    bool said = false, lost = false;
    for (const std::string& line : log.Errors()) {
      said = said || line.find("changed since the game read it") != std::string::npos;
      lost = lost || line.find("these values are lost: \"MONEY\" = 1500") != std::string::npos;
    }
    EXPECT_TRUE(said) << "no error line says why the run's changes are kept out";
    EXPECT_TRUE(lost) << "the close does not say what was lost";
    SqliteConnection raw(StoreFile(dir));
    EXPECT_EQ(raw.Query("SELECT value FROM prefs WHERE key = 'MONEY'"), (Rows{{"1600"}}));
  }
}

// Read-only until the end: what could not be written is reported, and the file is left as it was.
TEST(SqlitePreferencesStore, ChangesThatCannotBeWrittenByTheEndAreReported) {
  TempDirectory dir;
  { SqlitePreferencesStore(dir.Path()).SetInt("MONEY", 700); }
  std::string before = ReadFile(StoreFile(dir));
  ReadOnlyPath readOnly(dir.Path());
  if (!readOnly.Holds()) GTEST_SKIP() << readOnly.Reason();
  LogCapture log;
  {
    SqlitePreferencesStore store(dir.Path());
    store.SetInt("MONEY", 800);
  }
  ASSERT_EQ(log.Errors().size(), 2u);
  EXPECT_NE(log.Errors()[1].find("\"MONEY\""), std::string::npos) << log.Errors()[1];
  EXPECT_NE(log.Errors()[1].find("lost"), std::string::npos) << log.Errors()[1];
  EXPECT_TRUE(ReadFile(StoreFile(dir)) == before);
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

// SQLite's "unable to open database file" says nothing a player can act on: the line names the
// file and says what to look at.
TEST(SqlitePreferencesStore, AFileThatCannotBeOpenedSaysWhatToCheck) {
  test::TempDirectory dir;
  const auto notAFolder = dir.Path() / "not-a-folder";
  std::ofstream(notAFolder) << "x";
  LogCapture log;
  {
    SqlitePreferencesStore store(notAFolder);
    EXPECT_FALSE(store.IsPersistent());
    ASSERT_FALSE(log.Errors().empty());
    const std::string line = log.Errors()[0];
    EXPECT_NE(line.find((notAFolder / "prefs.sqlite3").string()), std::string::npos) << line;
    EXPECT_NE(line.find("cannot be opened"), std::string::npos) << line;
    EXPECT_NE(line.find("check the permissions"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace ragdash::platform
