#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/time/EngineSystem.h"
#include "platform/core/log/Log.h"
#include "platform/storage/MemoryPreferencesStore.h"
#include "platform/storage/PreferencesStore.h"
#include "platform/storage/SqliteStoreFile.h"

namespace ragdash::platform {

// The saved-data store: one SQLite file, prefs.sqlite3, in the data directory (table in
// SqliteStoreFile.h). The file is read once at open; reads are served from memory. Writes change
// the memory copy at once and are committed by a writer thread of the store's own, in the order
// they were made, each batch in one transaction, so that saving never holds up a frame. A commit
// that fails (locked by another program, read-only or full disk) is kept and retried; whatever is
// still queued is written before the store goes away.
//
// Nothing here throws. A file that is not a readable store is moved aside and a fresh one is
// started; a file that can be read but not written is opened read-only; a file that cannot be
// opened at all leaves the values in memory for this run. Each of these logs an error line.
// Log lines of the writer thread reach the log on the main thread, at the next frame start or
// call of the store.
class SqlitePreferencesStore final : public PreferencesStore, public EngineSystem {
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
  void Write(const PreferencesBatch& batch) override;
  void BeginGroup() override { ++groupDepth_; }
  void EndGroup() override;
  std::string SaveProblem() const override;

  static constexpr std::chrono::milliseconds flushDeadline{5000};

  // Waits until everything written so far is committed, or an attempt to commit it has failed
  // (which is then retried later as usual), or the deadline has passed (what is left is logged).
  // True when it is committed.
  bool Flush(std::chrono::milliseconds deadline = flushDeadline);

  void OnFrameStart(Engine&) override { DeliverReports(); }

  const std::filesystem::path& FilePath() const { return path_; }
  // False when no file could be opened: values then last only as long as this object.
  bool IsPersistent() const { return persistent_; }

 private:
  void OpenFile();
  bool MoveAside(std::filesystem::path& asidePath, std::string& reason) const;
  void Enqueue(PreferencesBatch batch);
  void WriterLoop();
  // One commit of everything queued; called and returns with the lock held.
  bool AttemptQueued(std::unique_lock<std::mutex>& lock, bool atExit);
  bool CommitWork(const std::deque<PreferencesBatch>& work, bool atExit, std::string& reason);
  void Report(LogLevel level, std::string text);
  void DeliverReports();

  std::filesystem::path path_;
  MemoryPreferencesStore cache_;  // main thread only
  bool persistent_ = false;
  int groupDepth_ = 0;      // main thread only
  PreferencesBatch group_;  // the writes of the open group

  // The file belongs to the writer thread once it runs.
  SqliteStoreFile file_;
  std::thread writer_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable attempted_;
  std::deque<PreferencesBatch> queue_;
  std::uint64_t queuedCount_ = 0;     // batches handed to the writer
  std::uint64_t attemptedCount_ = 0;  // of those, the ones a finished commit attempt included
  std::uint64_t committedCount_ = 0;
  std::uint64_t attempts_ = 0;  // commit attempts finished
  bool failing_ = false;
  // What was read at the start when the file could not be written then: before the first write,
  // the file must still hold it, or the read missed newer saves and is never written back.
  std::optional<MemoryPreferencesStore> readAtStart_;
  std::atomic<bool> stale_{false};
  bool staleReported_ = false;
  std::string problem_;  // why the last attempt failed; empty after a commit
  std::string lastFailure_;  // why the last attempt failed
  std::chrono::steady_clock::time_point retryAt_{};
  bool retryNow_ = false;
  bool stop_ = false;
  std::vector<LogLine> reports_;
  std::atomic<bool> hasReports_{false};
};

}  // namespace ragdash::platform
