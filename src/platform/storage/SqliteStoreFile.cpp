#include "platform/storage/SqliteStoreFile.h"

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string_view>

#include "platform/core/file/RegularFile.h"

namespace ragdash::platform {

namespace {

// SQLite's own words ("disk I/O error", "unable to open database file") in words a player
// acts on, SQLite's kept after them.
std::string PlainReason(int resultCode, const char* sqliteText) {
  const std::string own = sqliteText != nullptr ? sqliteText : "";
  const char* plain = nullptr;
  switch (resultCode & 0xff) {
    case SQLITE_FULL: plain = "the disk is full"; break;
    case SQLITE_IOERR: plain = "the disk could not be read or written; it may be full or failing"; break;
    case SQLITE_CANTOPEN:
      plain = "the file cannot be opened: its folder is missing, or this user may not read or write it; check the permissions";
      break;
    case SQLITE_PERM:
    case SQLITE_READONLY: plain = "the file may not be written; check the permissions of the file and its folder"; break;
    default: return own;
  }
  return own.empty() ? plain : std::string(plain) + " (SQLite: " + own + ")";
}

}  // namespace

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN ('int','text')), "
    "value NOT NULL)";
// The type is updated along with the value, so a key saved as an int can later become a text
// without leaving a mismatched row.
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
// Another process (a sqlite3 shell) may hold the write lock for a moment.
constexpr int kBusyTimeoutMs = 250;

// The text is fetched before its byte count, because the fetch may convert the value and change
// its size. Using the count keeps any NUL bytes inside the text. A null column gives an empty
// string.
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
  // A file shorter than the header also fails: 3 bytes read are compared as a 3-character view
  // against 16 and differ.
  return std::string_view(bytes.data(), got) == kHeader;
}

// A file: URI for the path, so that the read-only modes can be asked for.
std::string FileUri(const std::filesystem::path& path, std::string_view query) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  // Bytes are taken as unsigned so that the shift gives an index from 0 to 15. Everything outside
  // the plain set is escaped, which keeps a '?' or '%' in a path from being read as URI syntax:
  // "/a b" with "mode=ro" becomes "file:/a%20b?mode=ro".
  for (unsigned char c : std::filesystem::absolute(path).string()) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                 c == '.' || c == '_' || c == '-' || c == '~';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xf];
    }
  }
  uri += '?';
  uri += query;
  return uri;
}

// Clearing the pointer makes a second call harmless, since finalizing null does nothing.
void Finalize(sqlite3_stmt*& statement) {
  sqlite3_finalize(statement);
  statement = nullptr;
}

}  // namespace

SqliteStoreFile::SqliteStoreFile(std::filesystem::path path) : path_(std::move(path)), busyTimeoutMs_(kBusyTimeoutMs) {}

SqliteStoreFile::~SqliteStoreFile() { Close(); }

SqliteStoreFile::Result SqliteStoreFile::Open(Mode mode, std::string& reason) {
  Close();
  // Opening a FIFO would wait for ever. A directory is left to SQLite, which cannot open it: a
  // folder that cannot hold the file, not a file to move aside.
  if (const std::string kind = RegularFile::NotRegular(path_); !kind.empty() && kind != "a directory") {
    reason = "it is " + kind + ", not a regular file";
    return Result::BrokenFile;
  }
  if (!HasDatabaseHeader(path_)) {
    reason = "file is not a database";
    return Result::BrokenFile;
  }
  int rc = SQLITE_OK;
  switch (mode) {
    case Mode::ReadWrite:
      rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
      break;
    case Mode::ReadOnly:
      rc = sqlite3_open_v2(FileUri(path_, "mode=ro").c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
      break;
    case Mode::Immutable:
      rc = sqlite3_open_v2(FileUri(path_, "immutable=1").c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                           nullptr);
      break;
  }
  if (rc != SQLITE_OK) {
    reason = PlainReason(rc, db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    Close();
    return Result::Unavailable;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, busyTimeoutMs_);
  // SQLite quietly opens a file it may not write read-only; that is not a writable store.
  if (mode == Mode::ReadWrite && sqlite3_db_readonly(db_, "main") == 1) {
    reason = "the file is read-only";
    return Result::Unavailable;
  }
  return CheckSchema(reason);
}

SqliteStoreFile::Result SqliteStoreFile::CheckSchema(std::string& reason) {
  tableMissing_ = false;
  sqlite3_stmt* statement = nullptr;
  if (!Prepare("PRAGMA quick_check", &statement, reason)) return Classify(sqlite3_errcode(db_), reason);
  int rc;
  std::string firstProblem;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    std::string check = ColumnText(statement, 0);
    // A row whose type or value breaks the table's rules is one bad value, which the load reads
    // as its key's default; the rest of the file is still the player's career.
    if (check == "ok" || check == "CHECK constraint failed in prefs" || check.starts_with("NULL value in prefs.")) {
      continue;
    }
    if (firstProblem.empty()) firstProblem = check;
  }
  Finalize(statement);
  if (rc != SQLITE_DONE) return Classify(rc, reason);
  if (!firstProblem.empty()) {
    reason = "integrity check: " + firstProblem;
    return Result::BrokenFile;
  }

  if (!Prepare("SELECT type FROM sqlite_master WHERE name = 'prefs'", &statement, reason)) {
    return Classify(sqlite3_errcode(db_), reason);
  }
  rc = sqlite3_step(statement);
  if (rc == SQLITE_DONE) {
    Finalize(statement);
    tableMissing_ = true;
    return Result::Ok;
  }
  if (rc != SQLITE_ROW) {
    Finalize(statement);
    return Classify(rc, reason);
  }
  std::string kind = ColumnText(statement, 0);
  Finalize(statement);
  if (kind != "table") {
    reason = "prefs is a " + kind + ", not a table";
    return Result::BrokenFile;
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
    return Result::BrokenFile;
  }
  return Result::Ok;
}

SqliteStoreFile::Result SqliteStoreFile::Load(
    MemoryPreferencesStore& values, const std::function<void(const std::string&, const std::string&)>& badValue,
    std::string& reason) {
  // With no table there is nothing to read, and preparing the SELECT would fail.
  if (tableMissing_) return Result::Ok;
  sqlite3_stmt* statement = nullptr;
  if (!Prepare("SELECT key, type, value FROM prefs", &statement, reason)) {
    return Classify(sqlite3_errcode(db_), reason);
  }
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    // SQLite permits NULL in a TEXT primary key. Such a row has no usable name, so it is skipped
    // without being reported.
    if (sqlite3_column_type(statement, 0) == SQLITE_NULL) continue;
    std::string key = ColumnText(statement, 0);
    std::string type = ColumnText(statement, 1);
    int valueType = sqlite3_column_type(statement, 2);
    if (type == "int" && valueType == SQLITE_INTEGER) {
      sqlite3_int64 number = sqlite3_column_int64(statement, 2);
      // The column holds 64-bit integers. A stored 2147483648 is one above the int32 maximum, so
      // it falls through to badValue instead of being cut down.
      if (number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max()) {
        values.SetInt(key, static_cast<std::int32_t>(number));
        continue;
      }
    } else if (type == "text" && valueType == SQLITE_TEXT) {
      values.SetText(key, ColumnText(statement, 2));
      continue;
    }
    badValue(key, type);
  }
  Finalize(statement);
  // Rows read before an error remain in values, so a failed load can leave it partly filled.
  if (rc != SQLITE_DONE) return Classify(rc, reason);
  return Result::Ok;
}

SqliteStoreFile::Result SqliteStoreFile::PrepareWrites(std::string& reason) {
  int rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Classify(rc, reason);
  rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Classify(rc, reason);
  // The table must exist before the upsert is prepared, since SQLite resolves table names at that
  // point. The flag is cleared only after success, so a repeated call tries the creation again.
  if (tableMissing_) {
    rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Classify(rc, reason);
    tableMissing_ = false;
  }
  // The upsert comes last and all four are released on failure, so a non-null upsert_, which
  // IsWritable tests, means the whole set is ready. BEGIN IMMEDIATE takes the write lock at the
  // start, so waiting for another writer happens before any change is made.
  if (!Prepare("BEGIN IMMEDIATE", &begin_, reason) || !Prepare("COMMIT", &commit_, reason) ||
      !Prepare("ROLLBACK", &rollback_, reason) || !Prepare(kUpsert, &upsert_, reason)) {
    Finalize(begin_);
    Finalize(commit_);
    Finalize(rollback_);
    Finalize(upsert_);
    return Result::Unavailable;
  }
  return Result::Ok;
}

// Changes are applied in list order, so when a key appears twice the later value wins.
bool SqliteStoreFile::Commit(const std::vector<const PreferencesBatch::Change*>& changes, std::string& reason) {
  if (!IsWritable()) {
    reason = "the file is not open for writing";
    return false;
  }
  // Runs a statement to completion and leaves it ready for the next use.
  auto run = [&](sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    // The message is copied before the reset and before any further call on the connection can
    // replace it.
    if (rc != SQLITE_DONE) reason = sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
  };
  auto fail = [&] {
    // Autocommit is off only inside a transaction. If BEGIN failed, or SQLite already rolled back
    // by itself, there is nothing to undo. The first reason is put back because a failing rollback
    // would overwrite it.
    if (sqlite3_get_autocommit(db_) == 0) {
      std::string kept = reason;
      run(rollback_);
      reason = kept;
    }
    return false;
  };
  if (!run(begin_)) return fail();
  for (const PreferencesBatch::Change* change : changes) {
    const std::string& key = change->key;
    // SQLITE_STATIC makes SQLite use the caller's bytes without copying, so the changes must stay
    // alive and unmodified during the call. The bindings are cleared after each row, leaving no
    // pointers behind.
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const auto* number = std::get_if<std::int32_t>(&change->value)) {
      sqlite3_bind_text(upsert_, 2, "int", 3, SQLITE_STATIC);
      sqlite3_bind_int64(upsert_, 3, *number);
    } else {
      const auto& text = std::get<std::string>(change->value);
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

void SqliteStoreFile::SetBusyTimeout(int milliseconds) {
  busyTimeoutMs_ = milliseconds;
  if (db_ != nullptr) sqlite3_busy_timeout(db_, milliseconds);
}

void SqliteStoreFile::Close() {
  // Statements go first, because sqlite3_close refuses to close a connection that still has some.
  // Nulling upsert_ also turns IsWritable false.
  Finalize(begin_);
  Finalize(commit_);
  Finalize(rollback_);
  Finalize(upsert_);
  if (db_ != nullptr) {
    sqlite3_close(db_);
    db_ = nullptr;
  }
}

SqliteStoreFile::Result SqliteStoreFile::Classify(int resultCode, std::string& reason) const {
  reason = PlainReason(resultCode, db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(resultCode));
  int primary = resultCode & 0xff;
  // Only a file whose content is wrong is moved aside; a locked, unreadable or full disk is not
  // the file's fault and moving it would hide the player's progress.
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT) {
    return Result::BrokenFile;
  }
  return Result::Unavailable;
}

bool SqliteStoreFile::Prepare(const char* sql, sqlite3_stmt** statement, std::string& reason) {
  int rc = sqlite3_prepare_v2(db_, sql, -1, statement, nullptr);
  if (rc != SQLITE_OK) {
    reason = sqlite3_errmsg(db_);
    // Leaves the caller's pointer null, so callers can return at once without cleaning up.
    Finalize(*statement);
    return false;
  }
  return true;
}

}  // namespace ragdash::platform
