#include "platform/storage/SqlitePreferencesStore.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/core/time/LocalTimestamp.h"
#include "platform/storage/SaveFlush.h"

namespace ragdash::platform {
namespace {

// After a failed commit: long enough not to spin on a locked or full disk, short enough that
// progress reaches the file soon after the disk allows again.
constexpr std::chrono::milliseconds kRetryDelay{1000};
// At exit nothing comes after this attempt, so a lock held by another program is waited out longer.
constexpr int kExitBusyTimeoutMs = 2000;
constexpr std::chrono::milliseconds kReopenPause{50};
// How many keys a failed commit names in the log.
constexpr std::size_t kKeysNamed = 5;
constexpr const char* kStaleReason = "the file holds newer saves than the game read at the start";

// Lists the first few keys for a log message. With seven different keys, each changed once, total
// reaches 7 while keys stops at 5, giving five quoted names and " and 2 more".
std::string KeysOf(const std::deque<PreferencesBatch>& work) {
  std::vector<std::string> keys;
  std::size_t total = 0;
  for (const PreferencesBatch& batch : work) {
    for (const PreferencesBatch::Change& change : batch.Changes()) {
      bool seen = false;
      for (const std::string& key : keys) seen = seen || key == change.key;
      if (seen) continue;
      ++total;
      if (keys.size() < kKeysNamed) keys.push_back(change.key);
    }
  }
  std::string text;
  for (const std::string& key : keys) {
    if (!text.empty()) text += ", ";
    text += "\"" + key + "\"";
  }
  if (total > keys.size()) text += Format(" and {0} more", total - keys.size());
  return text;
}

// Every key of the work with the value it would have had in the file, in the order first changed:
// what a failure at close loses.
std::string ValuesOf(const std::deque<PreferencesBatch>& work) {
  std::vector<const PreferencesBatch::Change*> last;
  for (const PreferencesBatch& batch : work) {
    for (const PreferencesBatch::Change& change : batch.Changes()) {
      auto same = std::find_if(last.begin(), last.end(), [&](const auto* seen) { return seen->key == change.key; });
      if (same != last.end()) {
        *same = &change;
      } else {
        last.push_back(&change);
      }
    }
  }
  std::string text;
  for (const PreferencesBatch::Change* change : last) {
    if (!text.empty()) text += ", ";
    text += "\"" + change->key + "\" = ";
    if (const auto* number = std::get_if<std::int32_t>(&change->value)) {
      text += std::to_string(*number);
    } else {
      text += "\"" + std::get<std::string>(change->value) + "\"";
    }
  }
  return text;
}

std::size_t ChangeCount(const std::deque<PreferencesBatch>& work) {
  std::size_t count = 0;
  for (const PreferencesBatch& batch : work) count += batch.Changes().size();
  return count;
}

}  // namespace

SqlitePreferencesStore::SqlitePreferencesStore(const std::filesystem::path& dataDirectory)
    : path_(dataDirectory / fileName), file_(path_) {
  OpenFile();
  // Opened read-only: the open said so, the first failed commit need not say it again.
  failing_ = persistent_ && !file_.IsWritable();
  if (failing_) readAtStart_ = cache_;
  if (persistent_) {
    try {
      writer_ = std::thread([this] { WriterLoop(); });
    } catch (const std::system_error&) {
      // A build without threads (the browser's): commits run on the caller's thread instead.
    }
  }
}

SqlitePreferencesStore::~SqlitePreferencesStore() {
  if (writer_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    writer_.join();
    // A writer that ended early leaves its batches: they are lost, and the log says which.
    if (!queue_.empty()) {
      Report(LogLevel::Error, Format("Cannot save {0} change(s) to {1} before closing; these values are lost: {2}",
                                     ChangeCount(queue_), path_.string(), ValuesOf(queue_)));
    }
  } else if (persistent_) {
    std::unique_lock lock(mutex_);
    if (!queue_.empty()) AttemptQueued(lock, true);
    lock.unlock();
    file_.Close();
  }
  DeliverReports();
}

void SqlitePreferencesStore::OpenFile() {
  using Mode = SqliteStoreFile::Mode;
  using Result = SqliteStoreFile::Result;
  auto badValue = [this](const std::string& key, const std::string& type) {
    if (type == "int" || type == "text") {
      Log::ErrorFormat("Saved data {0}: the value of \"{1}\" is not a valid {2}; it reads as the default",
                       path_.string(), key, type == "int" ? "32-bit integer" : "text");
    } else {
      Log::ErrorFormat("Saved data {0}: the row of \"{1}\" has the type \"{2}\", neither int nor text; it reads as "
                       "the default",
                       path_.string(), key, type);
    }
  };
  auto load = [&](Mode mode, std::string& reason) {
    cache_ = MemoryPreferencesStore();
    Result result = file_.Open(mode, reason);
    if (result == Result::Ok) result = file_.Load(cache_, badValue, reason);
    return result;
  };

  std::string reason;
  Result result = load(Mode::ReadWrite, reason);
  if (result == Result::BrokenFile) {
    file_.Close();
    cache_ = MemoryPreferencesStore();
    std::filesystem::path aside;
    std::string moveReason;
    if (!MoveAside(aside, moveReason)) {
      Log::ErrorFormat(
          "Saved data {0} is not a readable store ({1}) and could not be moved aside ({2}); "
          "progress is kept in memory for this run only",
          path_.string(), reason, moveReason);
      problem_ = "the file is not a store and cannot be moved aside: " + moveReason;
      return;
    }
    Log::ErrorFormat("Saved data {0} is not a readable store ({1}); moved it to {2} and started a fresh store",
                     path_.string(), reason, aside.string());
    reason.clear();
    result = load(Mode::ReadWrite, reason);
  }
  if (result == Result::Ok) {
    result = file_.PrepareWrites(reason);
    if (result == Result::Ok) {
      persistent_ = true;
      return;
    }
    // Read but not writable (no room for the journal, say): what was read stays.
    file_.Close();
    problem_ = reason;
    persistent_ = true;
    Log::ErrorFormat(
        "Saved data {0} cannot be written ({1}); it was read, and changes are kept in memory until the file can "
        "be written again",
        path_.string(), reason);
    return;
  }

  // A read-only or full disk: the saved career is still there to be read.
  const std::string writeReason = reason;
  problem_ = writeReason;
  std::string readReason;
  if (load(Mode::ReadOnly, readReason) == Result::Ok) {
    file_.Close();
    persistent_ = true;
    Log::ErrorFormat(
        "Saved data {0} cannot be written ({1}); it was opened read-only, and changes are kept in memory until the "
        "file can be written again",
        path_.string(), writeReason);
    return;
  }
  // The newest saves may be in the journal, which a read-only open cannot read without its -shm
  // file: read a copy of both instead.
  std::error_code error;
  const bool hasJournal = std::filesystem::file_size(path_.string() + "-wal", error) > 0 && !error;
  auto loadCopy = [&](std::string& copyReason) {
    std::string dir = (std::filesystem::temp_directory_path(error) / "ragdash-saved-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
      copyReason = std::strerror(errno);
      return false;
    }
    bool loaded = true;
    for (const char* suffix : {"", "-wal"}) {
      std::filesystem::copy_file(path_.string() + suffix, std::filesystem::path(dir) / (std::string(fileName) + suffix),
                                 error);
      if (error) {
        copyReason = error.message();
        loaded = false;
        break;
      }
    }
    if (loaded) {
      SqliteStoreFile copy(std::filesystem::path(dir) / fileName);
      cache_ = MemoryPreferencesStore();
      loaded = copy.Open(Mode::ReadWrite, copyReason) == Result::Ok && copy.Load(cache_, badValue, copyReason) == Result::Ok;
      if (!loaded) cache_ = MemoryPreferencesStore();
    }
    std::filesystem::remove_all(dir, error);
    return loaded;
  };
  if (hasJournal && loadCopy(readReason)) {
    file_.Close();
    persistent_ = true;
    Log::ErrorFormat(
        "Saved data {0} cannot be written ({1}); it was read from a copy of it and its journal, and changes are kept "
        "in memory until the file can be written again",
        path_.string(), writeReason);
    return;
  }
  if (load(Mode::Immutable, readReason) == Result::Ok) {
    file_.Close();
    persistent_ = true;
    Log::ErrorFormat(
        "Saved data {0} cannot be written ({1}); it was opened read-only without its journal{2}, and changes are kept "
        "in memory until the file can be written again",
        path_.string(), writeReason,
        hasJournal ? " (whose saves could not be read: changes are written only if the file still holds what was read)"
                   : "");
    return;
  }
  file_.Close();
  cache_ = MemoryPreferencesStore();
  Log::ErrorFormat("Cannot use saved data {0} ({1}); progress is kept in memory for this run only", path_.string(),
                   writeReason);
}

bool SqlitePreferencesStore::MoveAside(std::filesystem::path& asidePath, std::string& reason) const {
  std::string base = path_.string() + ".broken-" + LocalTimestamp();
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

std::int32_t SqlitePreferencesStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  return cache_.GetInt(key, defaultValue);
}

std::string SqlitePreferencesStore::GetText(std::string_view key, std::string_view defaultValue) const {
  return cache_.GetText(key, defaultValue);
}

void SqlitePreferencesStore::SetInt(std::string_view key, std::int32_t value) {
  // A single value travels as a batch of one, so it shares the caching, queueing and reporting in
  // Write.
  PreferencesBatch batch;
  batch.SetInt(key, value);
  Write(batch);
}

void SqlitePreferencesStore::SetText(std::string_view key, std::string_view value) {
  PreferencesBatch batch;
  batch.SetText(key, value);
  Write(batch);
}

void SqlitePreferencesStore::Write(const PreferencesBatch& batch) {
  if (batch.Empty()) return;
  cache_.Write(batch);
  // Without a file the open already said that values last for this run only.
  if (!persistent_) return;
  if (groupDepth_ > 0) {
    group_.Append(batch);
    return;
  }
  Enqueue(batch);
  DeliverReports();
}

std::string SqlitePreferencesStore::SaveProblem() const {
  if (!persistent_) return problem_;
  std::lock_guard lock(mutex_);
  if (!failing_ && !stale_) return {};
  return problem_;
}

void SqlitePreferencesStore::EndGroup() {
  if (groupDepth_ == 0 || --groupDepth_ > 0 || group_.Empty()) return;
  PreferencesBatch together;
  std::swap(together, group_);
  Enqueue(std::move(together));
  DeliverReports();
}

void SqlitePreferencesStore::Enqueue(PreferencesBatch batch) {
  std::unique_lock lock(mutex_);
  queue_.push_back(std::move(batch));
  ++queuedCount_;
  if (writer_.joinable()) {
    lock.unlock();
    wake_.notify_one();
  } else if (!failing_ || std::chrono::steady_clock::now() >= retryAt_) {
    AttemptQueued(lock, false);
  }
}

bool SqlitePreferencesStore::Flush(std::chrono::milliseconds deadline) {
  bool committed = true;
  if (persistent_ && !writer_.joinable()) {
    std::unique_lock lock(mutex_);
    if (!queue_.empty()) AttemptQueued(lock, false);
    committed = queue_.empty();
  } else if (writer_.joinable()) {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = queuedCount_;
    const std::uint64_t attemptsBefore = attempts_;
    retryNow_ = true;
    wake_.notify_one();
    // After a failure the last attempt already covers everything: wait for a fresh one.
    const bool attempted = attempted_.wait_for(lock, deadline, [&] {
      return committedCount_ >= target || (attempts_ > attemptsBefore && attemptedCount_ >= target);
    });
    committed = committedCount_ >= target;
    if (!attempted) {
      // The writer is stuck or gone: say what is not saved rather than wait for ever.
      Report(LogLevel::Error,
             Format("Saved data {0}: {1} change(s) ({2}) are not saved after waiting {3} ms for the file",
                    path_.string(), ChangeCount(queue_), KeysOf(queue_), deadline.count()));
    }
  } else {
    committed = false;
  }
  DeliverReports();
  return committed;
}

void SqlitePreferencesStore::WriterLoop() {
  // The loop holds the mutex except while it sleeps and while AttemptQueued is committing.
  std::unique_lock lock(mutex_);
  for (;;) {
    if (queue_.empty()) {
      // stop_ is looked at here only once the queue is empty, so pending batches still get an
      // attempt before the thread ends.
      if (stop_) break;
      // Nothing waits for an attempt when nothing is queued.
      attemptedCount_ = queuedCount_;
      retryNow_ = false;
      attempted_.notify_all();
      wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      continue;
    }
    if (failing_ && !stop_ && !retryNow_) {
      // New batches do not cut this delay short, as the predicate ignores the queue; only stopping
      // or a Flush does.
      wake_.wait_until(lock, retryAt_, [&] { return stop_ || retryNow_; });
    }
    retryNow_ = false;
    const bool atExit = stop_;
    // A failed attempt at exit drops its batches, so the loop ends. After a success it goes round
    // again and leaves through the empty queue.
    if (!AttemptQueued(lock, atExit) && atExit) break;
  }
  lock.unlock();
  // The writer closes the file itself, as it is the one using it while it runs.
  file_.Close();
}

bool SqlitePreferencesStore::AttemptQueued(std::unique_lock<std::mutex>& lock, bool atExit) {
  // The batches stay queued until they are committed: a failed attempt leaves them where and in
  // the order they were, in front of anything queued meanwhile.
  const std::deque<PreferencesBatch> work(queue_.begin(), queue_.end());
  const std::uint64_t upTo = queuedCount_;
  lock.unlock();

  std::string reason;
  const bool committed = CommitWork(work, atExit, reason);

  lock.lock();
  if (committed) {
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(work.size()));
    committedCount_ = upTo;
    if (failing_) {
      Report(LogLevel::Info,
             Format("Saved data {0} can be written again; the changes kept in memory are saved", path_.string()));
    }
    failing_ = false;
  } else if (atExit) {
    Report(LogLevel::Error, Format("Cannot save {0} change(s) to {1} before closing ({2}); these values are lost: {3}",
                                   ChangeCount(queue_), path_.string(), reason, ValuesOf(queue_)));
    queue_.clear();
  } else {
    if (!failing_) {
      Report(LogLevel::Error, Format("Cannot save {0} to {1} ({2}); the values are kept in memory and saved when "
                                     "the file can be written again",
                                     KeysOf(work), path_.string(), reason));
    }
    failing_ = true;
    retryAt_ = std::chrono::steady_clock::now() + kRetryDelay;
  }
  problem_ = committed ? std::string() : reason;
  if (stale_ && !staleReported_) {
    staleReported_ = true;
    Report(LogLevel::Error,
           Format("Saved data {0} changed since the game read it at the start (that copy missed newer saves: read "
                  "without its journal, or while another program held the file); this run's changes are not "
                  "written to it, so that the newer saves stay",
                  path_.string()));
  }
  attemptedCount_ = upTo;
  ++attempts_;
  attempted_.notify_all();
  return committed;
}

bool SqlitePreferencesStore::CommitWork(const std::deque<PreferencesBatch>& work, bool atExit, std::string& reason) {
  if (stale_) {
    reason = kStaleReason;
    return false;
  }
  // Before the reopen too: a lock held since the start is waited out at exit like any other.
  if (atExit) file_.SetBusyTimeout(kExitBusyTimeoutMs);
  if (!file_.IsWritable()) {
    // Opened read-only, or the disk refused before: see whether it takes writes now. Switching
    // the journal while another program holds the write lock fails at once, without waiting for
    // it: at exit, try again until the lock's wait is over.
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(atExit ? kExitBusyTimeoutMs : 0);
    for (;;) {
      if (file_.Open(SqliteStoreFile::Mode::ReadWrite, reason) == SqliteStoreFile::Result::Ok &&
          file_.PrepareWrites(reason) == SqliteStoreFile::Result::Ok) {
        break;
      }
      file_.Close();
      if (std::chrono::steady_clock::now() >= giveUpAt) return false;
      std::this_thread::sleep_for(kReopenPause);
    }
    if (readAtStart_) {
      MemoryPreferencesStore now;
      std::string loadReason;
      const bool loaded =
          file_.Load(now, [](const std::string&, const std::string&) {}, loadReason) == SqliteStoreFile::Result::Ok;
      if (!loaded || !(now == *readAtStart_)) {
        // Values computed from a copy without the newer saves would write over them.
        stale_ = true;
        file_.Close();
        reason = kStaleReason;
        return false;
      }
      readAtStart_.reset();
    }
  }
  std::vector<const PreferencesBatch::Change*> changes;
  for (const PreferencesBatch& batch : work) {
    for (const PreferencesBatch::Change& change : batch.Changes()) changes.push_back(&change);
  }
  if (!file_.Commit(changes, reason)) return false;
  SaveFlush::Committed();
  return true;
}

// The caller must hold mutex_, which guards reports_.
void SqlitePreferencesStore::Report(LogLevel level, std::string text) {
  reports_.push_back({level, std::move(text)});
  hasReports_.store(true, std::memory_order_release);
}

void SqlitePreferencesStore::DeliverReports() {
  // The flag spares the usual call, with nothing to report, from taking the mutex.
  if (!hasReports_.load(std::memory_order_acquire)) return;
  std::vector<LogLine> lines;
  {
    std::lock_guard lock(mutex_);
    // Taking the lines out under the lock and logging them after it is released keeps slow logging
    // from holding up the writer. The flag is cleared under the same lock, so a line added later
    // sets it again.
    lines.swap(reports_);
    hasReports_.store(false, std::memory_order_relaxed);
  }
  for (const LogLine& line : lines) {
    if (line.level == LogLevel::Error) {
      Log::Error(line.text);
    } else {
      Log::Info(line.text);
    }
  }
}

}  // namespace ragdash::platform
