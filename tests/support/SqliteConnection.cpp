/*
 * Owns one SQLite handle for the object's life and runs SQL text through it. Failures surface in
 * two ways: Execute returns the error text, while the constructor and Query throw.
 */
#include "support/SqliteConnection.h"

#include <sqlite3.h>

#include <stdexcept>

namespace ragdash::test {

SqliteConnection::SqliteConnection(const std::filesystem::path& file) {
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // SQLite usually leaves a handle even when opening fails. It is closed here because the
    // destructor does not run for a constructor that throws, and the message is copied first
    // because it belongs to the handle.
    std::string message = sqlite3_errmsg(db_);
    sqlite3_close(db_);
    throw std::runtime_error("cannot open " + file.string() + ": " + message);
  }
}

SqliteConnection::~SqliteConnection() { sqlite3_close(db_); }

std::string SqliteConnection::Execute(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK) return {};
  std::string message = error != nullptr ? error : "unknown error";
  sqlite3_free(error);
  return message;
}

std::vector<std::vector<std::string>> SqliteConnection::Query(const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    throw std::runtime_error(sqlite3_errmsg(db_));
  }
  std::vector<std::vector<std::string>> rows;
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    std::vector<std::string>& row = rows.emplace_back();
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      // The explicit byte count keeps text with embedded zero bytes whole.
      row.emplace_back(text != nullptr ? std::string(text, sqlite3_column_bytes(statement, column)) : "NULL");
    }
  }
  // Copied before finalize, and thrown after it, so the statement is released on the error path
  // too.
  std::string message = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
  sqlite3_finalize(statement);
  if (!message.empty()) throw std::runtime_error(message);
  return rows;
}

}  // namespace ragdash::test
