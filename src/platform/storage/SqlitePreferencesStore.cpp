#include "platform/storage/SqlitePreferencesStore.h"

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <limits>
#include <system_error>

#include "platform/core/Log.h"

namespace ragdash::platform {
namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN ('int','text')), "
    "value NOT NULL)";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
// Another process (a sqlite3 shell) may hold the write lock for a moment.
constexpr int kBusyTimeoutMs = 250;

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  if (text == nullptr) return {};
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::array<char, 32> buffer{};
  std::strftime(buffer.data(), buffer.size(), "%Y%m%d-%H%M%S", &local);
  return buffer.data();
}

// False for a file with content that does not start as an SQLite database. SQLite itself would
// not say so while a -wal file lies beside it: it reads the pages from that journal instead.
bool HasDatabaseHeader(const std::filesystem::path& file) {
  static constexpr std::string_view kHeader{"SQLite format 3\0", 16};
  std::ifstream in(file, std::ios::binary);
  if (!in) return true;  // unreadable or missing: SQLite gives the reason
  std::array<char, kHeader.size()> bytes{};
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const auto got = static_cast<std::size_t>(in.gcount());
  if (got == 0) return true;  // an empty file is a fresh store
  return std::string_view(bytes.data(), got) == kHeader;
}

// Finalizes a statement and forgets it.
void Finalize(sqlite3_stmt*& statement) {
  sqlite3_finalize(statement);
  statement = nullptr;
}

}  // namespace

SqlitePreferencesStore::SqlitePreferencesStore(const std::filesystem::path& dataDirectory)
    : path_(dataDirectory / fileName) {
  std::string reason;
  OpenResult result = TryOpen(reason);
  if (result == OpenResult::BrokenFile) {
    Close();
    cache_ = MemoryPreferencesStore();
    std::filesystem::path aside;
    std::string moveReason;
    if (!MoveAside(aside, moveReason)) {
      Log::ErrorFormat(
          "Saved data {0} is not a readable store ({1}) and could not be moved aside ({2}); "
          "progress is kept in memory for this run only",
          path_.string(), reason, moveReason);
      return;
    }
    Log::ErrorFormat("Saved data {0} is not a readable store ({1}); moved it to {2} and started a fresh store",
                     path_.string(), reason, aside.string());
    reason.clear();
    result = TryOpen(reason);
  }
  if (result != OpenResult::Ok) {
    // Whatever was read before the failure stays readable for this run.
    Close();
    Log::ErrorFormat("Cannot use saved data {0} ({1}); progress is kept in memory for this run only",
                     path_.string(), reason);
  }
}

SqlitePreferencesStore::~SqlitePreferencesStore() { Close(); }

std::int32_t SqlitePreferencesStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  return cache_.GetInt(key, defaultValue);
}

std::string SqlitePreferencesStore::GetText(std::string_view key, std::string_view defaultValue) const {
  return cache_.GetText(key, defaultValue);
}

void SqlitePreferencesStore::SetInt(std::string_view key, std::int32_t value) {
  cache_.SetInt(key, value);
  Persist(key);
}

void SqlitePreferencesStore::SetText(std::string_view key, std::string_view value) {
  cache_.SetText(key, value);
  Persist(key);
}

SqlitePreferencesStore::OpenResult SqlitePreferencesStore::TryOpen(std::string& reason) {
  if (!HasDatabaseHeader(path_)) {
    reason = "file is not a database";
    return OpenResult::BrokenFile;
  }
  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    reason = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return OpenResult::Unavailable;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  // Only reads until the file is known to be a store: a file moved aside must be left as it was.
  bool tableMissing = false;
  OpenResult result = CheckSchema(tableMissing, reason);
  if (result != OpenResult::Ok) return result;
  result = LoadRows(tableMissing, reason);
  if (result != OpenResult::Ok) return result;

  rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Classify(rc, reason);
  rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Classify(rc, reason);
  if (tableMissing) {
    rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Classify(rc, reason);
  }

  if (!Prepare("BEGIN IMMEDIATE", &begin_, reason) || !Prepare("COMMIT", &commit_, reason) ||
      !Prepare("ROLLBACK", &rollback_, reason) || !Prepare(kUpsert, &upsert_, reason)) {
    return OpenResult::Unavailable;
  }
  return OpenResult::Ok;
}

SqlitePreferencesStore::OpenResult SqlitePreferencesStore::CheckSchema(bool& tableMissing, std::string& reason) {
  sqlite3_stmt* statement = nullptr;
  if (!Prepare("PRAGMA quick_check", &statement, reason)) return Classify(sqlite3_errcode(db_), reason);
  int rc = sqlite3_step(statement);
  if (rc != SQLITE_ROW) {
    Finalize(statement);
    return Classify(rc, reason);
  }
  std::string check = ColumnText(statement, 0);
  Finalize(statement);
  if (check != "ok") {
    reason = "integrity check: " + check;
    return OpenResult::BrokenFile;
  }

  if (!Prepare("SELECT type FROM sqlite_master WHERE name = 'prefs'", &statement, reason)) {
    return Classify(sqlite3_errcode(db_), reason);
  }
  rc = sqlite3_step(statement);
  if (rc == SQLITE_DONE) {
    Finalize(statement);
    tableMissing = true;
    return OpenResult::Ok;
  }
  if (rc != SQLITE_ROW) {
    Finalize(statement);
    return Classify(rc, reason);
  }
  std::string kind = ColumnText(statement, 0);
  Finalize(statement);
  if (kind != "table") {
    reason = "prefs is a " + kind + ", not a table";
    return OpenResult::BrokenFile;
  }

  // Expected columns: key TEXT primary key, type TEXT NOT NULL, value NOT NULL without a type
  // (so integers stay integers and texts stay texts).
  struct Column {
    std::string name;
    std::string type;
    bool notNull;
    int primaryKey;
  };
  const std::array<Column, 3> expected{{{"key", "TEXT", false, 1}, {"type", "TEXT", true, 0}, {"value", "", true, 0}}};
  if (!Prepare("PRAGMA table_info(prefs)", &statement, reason)) return Classify(sqlite3_errcode(db_), reason);
  std::size_t index = 0;
  bool shapeOk = true;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    if (index >= expected.size()) {
      shapeOk = false;
      break;
    }
    const Column& want = expected[index++];
    std::string name = ColumnText(statement, 1);
    std::string type = ColumnText(statement, 2);
    bool notNull = sqlite3_column_int(statement, 3) != 0;
    int primaryKey = sqlite3_column_int(statement, 5);
    if (name != want.name || !EqualsIgnoringCase(type, want.type) || primaryKey != want.primaryKey ||
        (want.notNull && !notNull)) {
      shapeOk = false;
      break;
    }
  }
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    Finalize(statement);
    return Classify(rc, reason);
  }
  Finalize(statement);
  if (!shapeOk || index != expected.size()) {
    reason = "table prefs has the wrong shape";
    return OpenResult::BrokenFile;
  }
  return OpenResult::Ok;
}

SqlitePreferencesStore::OpenResult SqlitePreferencesStore::LoadRows(bool tableMissing, std::string& reason) {
  if (tableMissing) return OpenResult::Ok;
  sqlite3_stmt* statement = nullptr;
  if (!Prepare("SELECT key, type, value FROM prefs", &statement, reason)) {
    return Classify(sqlite3_errcode(db_), reason);
  }
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    if (sqlite3_column_type(statement, 0) == SQLITE_NULL) continue;
    std::string key = ColumnText(statement, 0);
    std::string type = ColumnText(statement, 1);
    int valueType = sqlite3_column_type(statement, 2);
    if (type == "int" && valueType == SQLITE_INTEGER) {
      sqlite3_int64 number = sqlite3_column_int64(statement, 2);
      if (number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max()) {
        cache_.SetInt(key, static_cast<std::int32_t>(number));
        continue;
      }
    } else if (type == "text" && valueType == SQLITE_TEXT) {
      cache_.SetText(key, ColumnText(statement, 2));
      continue;
    }
    Log::ErrorFormat("Saved data {0}: the value of \"{1}\" is not a valid {2}; it reads as the default",
                     path_.string(), key, type == "int" ? "32-bit integer" : "text");
  }
  Finalize(statement);
  if (rc != SQLITE_DONE) return Classify(rc, reason);
  return OpenResult::Ok;
}

SqlitePreferencesStore::OpenResult SqlitePreferencesStore::Classify(int resultCode, std::string& reason) const {
  reason = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(resultCode);
  int primary = resultCode & 0xff;
  // Only a file whose content is wrong is moved aside; a locked, unreadable or full disk is not
  // the file's fault and moving it would hide the player's progress.
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT) {
    return OpenResult::BrokenFile;
  }
  return OpenResult::Unavailable;
}

bool SqlitePreferencesStore::Prepare(const char* sql, sqlite3_stmt** statement, std::string& reason) {
  int rc = sqlite3_prepare_v2(db_, sql, -1, statement, nullptr);
  if (rc != SQLITE_OK) {
    reason = sqlite3_errmsg(db_);
    Finalize(*statement);
    return false;
  }
  return true;
}

void SqlitePreferencesStore::Close() {
  Finalize(begin_);
  Finalize(commit_);
  Finalize(rollback_);
  Finalize(upsert_);
  if (db_ != nullptr) {
    sqlite3_close(db_);
    db_ = nullptr;
  }
}

bool SqlitePreferencesStore::MoveAside(std::filesystem::path& asidePath, std::string& reason) const {
  std::string base = path_.string() + ".broken-" + Timestamp();
  asidePath = base;
  std::error_code error;
  for (int n = 2; std::filesystem::exists(asidePath, error); ++n) {
    asidePath = base + "-" + std::to_string(n);
  }
  std::filesystem::rename(path_, asidePath, error);
  if (error) {
    reason = error.message();
    return false;
  }
  // A journal left beside the broken file belongs to it; a fresh store must not replay it.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::filesystem::path companion = path_.string() + suffix;
    if (std::filesystem::exists(companion, error)) {
      std::filesystem::rename(companion, asidePath.string() + suffix, error);
      if (error) {
        std::filesystem::remove(companion, error);
      }
    }
  }
  return true;
}

void SqlitePreferencesStore::Persist(std::string_view key) {
  // Without a file the open already said that values last for this run only.
  if (db_ == nullptr) return;
  pending_.emplace(key);
  std::string reason;
  if (WritePending(reason)) {
    pending_.clear();
    return;
  }
  Log::ErrorFormat("Cannot save \"{0}\" to {1} ({2}); the value is kept in memory for this run", key,
                   path_.string(), reason);
}

bool SqlitePreferencesStore::WritePending(std::string& reason) {
  // Runs a statement to completion and leaves it ready for the next use.
  auto run = [&](sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) reason = sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
  };
  auto fail = [&] {
    if (sqlite3_get_autocommit(db_) == 0) {
      std::string kept = reason;
      run(rollback_);
      reason = kept;
    }
    return false;
  };
  if (!run(begin_)) return fail();
  for (const std::string& key : pending_) {
    const MemoryPreferencesStore::Value* value = cache_.Find(key);
    if (value == nullptr) continue;
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const auto* number = std::get_if<std::int32_t>(value)) {
      sqlite3_bind_text(upsert_, 2, "int", 3, SQLITE_STATIC);
      sqlite3_bind_int64(upsert_, 3, *number);
    } else {
      const auto& text = std::get<std::string>(*value);
      sqlite3_bind_text(upsert_, 2, "text", 4, SQLITE_STATIC);
      sqlite3_bind_text(upsert_, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    bool written = run(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (!written) return fail();
  }
  if (!run(commit_)) return fail();
  return true;
}

}  // namespace ragdash::platform
