#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct sqlite3;

namespace ragdash::test {

// A second, raw connection to a SQLite file, to look at or tamper with what a store wrote.
class SqliteConnection {
 public:
  explicit SqliteConnection(const std::filesystem::path& file);
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  // Runs statements; returns the error text, empty on success.
  std::string Execute(const std::string& sql);
  // Every row of a query, each column as text (NULL as "NULL"). Throws on an error.
  std::vector<std::vector<std::string>> Query(const std::string& sql);

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace ragdash::test
