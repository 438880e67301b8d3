/*
 * Keeps a log file within a size limit by counting bytes in size_ instead of asking the file
 * system at each line. Open sets that count from the file's present size and Write adds to it.
 * Rotate leaves the file closed, so Open must follow it; while file_ is null, lines are dropped.
 */
#include "platform/core/log/RotatingFileLogSink.h"

#include <filesystem>

#include "platform/core/file/RegularFile.h"
#include <system_error>

namespace ragdash::platform {

RotatingFileLogSink::RotatingFileLogSink(std::string path, std::uintmax_t maxBytes, int keep)
    : path_(std::move(path)), maxBytes_(maxBytes), keep_(keep) {
  std::error_code error;
  // Only a regular file has a size worth rotating; anything else is refused by the open.
  const auto size = RegularFile::NotRegular(path_).empty() ? std::filesystem::file_size(path_, error) : 0;
  if (!error && size >= maxBytes_) Rotate();
  Open();
}

RotatingFileLogSink::~RotatingFileLogSink() {
  if (file_) std::fclose(file_);
}

void RotatingFileLogSink::Open() {
  problem_.clear();
  file_ = RegularFile::OpenForAppending(path_, problem_);
  if (!file_) return;
  std::error_code error;
  const auto size = std::filesystem::file_size(path_, error);
  size_ = error ? 0 : size;
}

void RotatingFileLogSink::Rotate() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  std::error_code error;
  auto generation = [&](int n) { return n == 0 ? path_ : path_ + "." + std::to_string(n); };
  if (keep_ <= 0) {
    std::filesystem::remove(path_, error);
    return;
  }
  std::filesystem::remove(generation(keep_), error);
  // Oldest first, so each rename finds its target name free: with keep_ 2, .1 becomes .2, then the
  // file itself becomes .1.
  for (int n = keep_ - 1; n >= 0; --n) std::filesystem::rename(generation(n), generation(n + 1), error);
}

void RotatingFileLogSink::Write(const LogLine& line) {
  const char* level = line.level == LogLevel::Error ? "error" : "info";
  const std::uintmax_t bytes = line.text.size() + std::char_traits<char>::length(level) + 4;  // "[" "] " "\n"
  // An empty file is not rotated, so a line longer than the limit is still written whole.
  if (file_ && size_ > 0 && size_ + bytes > maxBytes_) {
    Rotate();
    Open();
  }
  if (!file_) return;
  std::fprintf(file_, "[%s] %s\n", level, line.text.c_str());
  std::fflush(file_);
  size_ += bytes;
}

}  // namespace ragdash::platform
