#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "platform/storage/MemoryPreferencesStore.h"
#include "platform/storage/PreferencesStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ragdash::platform {

// The saved-data store: one SQLite file, prefs.sqlite3, in the data directory, table
//   prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN ('int','text')), value NOT NULL)
// with integers stored as SQLite integers and texts as texts. The file is read once at open;
// reads are served from memory. Each write is committed in its own transaction before it returns.
//
// Nothing here throws. A file that is not a readable store is moved aside and a fresh one is
// started; a file that cannot be opened or written leaves the values in memory for this run. Each
// of these logs an error line.
class SqlitePreferencesStore final : public PreferencesStore {
 public:
  static constexpr std::string_view fileName = "prefs.sqlite3";

  explicit SqlitePreferencesStore(const std::filesystem::path& dataDirectory);
  ~SqlitePreferencesStore() override;
  SqlitePreferencesStore(const SqlitePreferencesStore&) = delete;
  SqlitePreferencesStore& operator=(const SqlitePreferencesStore&) = delete;

  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
  std::string GetText(std::string_view key, std::string_view defaultValue) const override;
  void SetInt(std::string_view key, std::int32_t value) override;
  void SetText(std::string_view key, std::string_view value) override;

  const std::filesystem::path& FilePath() const { return path_; }
  // False when no file could be opened: values then last only as long as this object.
  bool IsPersistent() const { return db_ != nullptr; }

 private:
  enum class OpenResult { Ok, BrokenFile, Unavailable };

  OpenResult TryOpen(std::string& reason);
  OpenResult CheckSchema(bool& tableMissing, std::string& reason);
  OpenResult LoadRows(bool tableMissing, std::string& reason);
  OpenResult Classify(int resultCode, std::string& reason) const;
  bool Prepare(const char* sql, sqlite3_stmt** statement, std::string& reason);
  void Close();
  bool MoveAside(std::filesystem::path& asidePath, std::string& reason) const;
  void Persist(std::string_view key);
  bool WritePending(std::string& reason);

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  MemoryPreferencesStore cache_;
  // Keys whose last write did not reach the file; retried with the next write.
  std::set<std::string, std::less<>> pending_;
};

}  // namespace ragdash::platform
