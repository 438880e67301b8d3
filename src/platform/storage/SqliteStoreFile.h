#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/storage/MemoryPreferencesStore.h"
#include "platform/storage/PreferencesBatch.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ragdash::platform {

// One connection to the saved-data file, table
//   prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN ('int','text')), value NOT NULL)
// with integers stored as SQLite integers and texts as texts. Nothing here logs or throws: each
// step says how it went and why.
class SqliteStoreFile {
 public:
  enum class Mode {
    ReadWrite,  // created when missing, WAL journal
    ReadOnly,   // reads through the journal; needs its -shm file to exist or be creatable
    Immutable,  // reads the main file alone, with no lock and no journal: the last resort
  };
  enum class Result { Ok, BrokenFile, Unavailable };

  explicit SqliteStoreFile(std::filesystem::path path);
  ~SqliteStoreFile();
  SqliteStoreFile(const SqliteStoreFile&) = delete;
  SqliteStoreFile& operator=(const SqliteStoreFile&) = delete;

  // Opens the file and checks that it is a store, reading only: a broken file stays as it was.
  Result Open(Mode mode, std::string& reason);
  // Every row into values; a row whose value does not fit its type is left out and named to
  // badValue (key, declared type).
  Result Load(MemoryPreferencesStore& values,
              const std::function<void(const std::string&, const std::string&)>& badValue, std::string& reason);
  // After a ReadWrite open: the WAL journal, the table when missing, the write statements.
  Result PrepareWrites(std::string& reason);
  // All the changes in one transaction, in order; on failure none of them.
  bool Commit(const std::vector<const PreferencesBatch::Change*>& changes, std::string& reason);
  // For this connection and the next opens.
  void SetBusyTimeout(int milliseconds);
  void Close();

  bool IsOpen() const { return db_ != nullptr; }
  bool IsWritable() const { return upsert_ != nullptr; }

 private:
  Result CheckSchema(std::string& reason);
  Result Classify(int resultCode, std::string& reason) const;
  bool Prepare(const char* sql, sqlite3_stmt** statement, std::string& reason);

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  bool tableMissing_ = false;
  int busyTimeoutMs_;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
};

}  // namespace ragdash::platform
